" Wireframe model files (NAME.SB), read by wiredemo and checked by sbtool.
autocmd BufNewFile,BufRead *.SB,*.sb setlocal filetype=sbmodel

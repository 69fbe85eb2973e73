" Wireframe model files (NAME.SB), read by wiredemo and checked by sbtool.
" In a group of its own, cleared first: with the package's copy and a source tree's both in
" 'runtimepath' this file is read twice, and two rules would set the type, and start its
" language server, twice.
augroup sbmodel_ftdetect
  autocmd!
  autocmd BufNewFile,BufRead *.SB,*.sb setfiletype sbmodel
augroup END

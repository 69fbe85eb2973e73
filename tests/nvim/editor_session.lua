-- What every Neovim session of the tests shares: the editor set up with only the files it is
-- meant to have, `sbtool lsp` started for each model file, and the result written as JSON.
-- SBTOOL names the program, EDITOR_FILES the Vim files (ftdetect, syntax), RESULT the output.
local session = {}

-- Only the project's Vim files and Neovim's own runtime: a machine with the sbtool package
-- also has the same file type in /usr/share/nvim/site, which even --clean keeps in the path.
function session.setup()
  vim.o.runtimepath = os.getenv('EDITOR_FILES') .. ',' .. vim.env.VIMRUNTIME
  vim.o.packpath = vim.env.VIMRUNTIME
  vim.cmd('filetype on')
end

-- Starts `sbtool lsp` for every buffer that gets the model files' type, with `config` added to
-- the client's (handlers, flags); `started(client_id)` is told each one.
function session.serve(config, started)
  vim.api.nvim_create_autocmd('FileType', {
    pattern = 'sbmodel',
    callback = function(args)
      local client = vim.lsp.start_client(vim.tbl_extend('force', {
        name = 'sbtool', cmd = { os.getenv('SBTOOL'), 'lsp' }, root_dir = vim.fn.getcwd(),
      }, config))
      vim.lsp.buf_attach_client(args.buf, client)
      started(client)
    end,
  })
end

-- Writes `result` for the test and ends the editor.
function session.finish(result)
  local out = io.open(os.getenv('RESULT'), 'w')
  out:write(vim.fn.json_encode(result))
  out:close()
  vim.cmd('qa!')
end

return session

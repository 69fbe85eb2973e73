-- Neovim as a model author types: incremental changes, completion, rename, folding ranges and
-- formatting as a record is typed, through Neovim's own LSP client running `sbtool lsp`. What
-- the buffer ends up with is written as JSON for the test to compare. SBTOOL names the program,
-- EDITOR_FILES the Vim files, RESULT the output.
vim.opt.runtimepath:prepend(os.getenv('EDITOR_FILES'))
vim.cmd('filetype on')

local result = {}
local function finish()
  local out = io.open(os.getenv('RESULT'), 'w')
  out:write(vim.fn.json_encode(result))
  out:close()
  vim.cmd('qa!')
end

local client_id
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'sbmodel',
  callback = function(args)
    client_id = vim.lsp.start_client({ name = 'sbtool', cmd = { os.getenv('SBTOOL'), 'lsp' },
                                       root_dir = vim.fn.getcwd(),
                                       flags = { debounce_text_changes = 0 } })
    vim.lsp.buf_attach_client(args.buf, client_id)
  end,
})

local function request(method, params)
  local replies = vim.lsp.buf_request_sync(0, method, params, 10000)
  for _, reply in pairs(replies or {}) do
    if reply.error then error(method .. ': ' .. vim.inspect(reply.error)) end
    return reply.result
  end
  error(method .. ': no answer')
end

local function codes()
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do table.insert(found, d.code) end
  table.sort(found)
  return table.concat(found, ',')
end

local function lines() return vim.api.nvim_buf_get_lines(0, 0, -1, false) end

-- As docs/editors.md has it: after a blank typed in a record, its fields go into their columns.
local function format_on_type(char)
  local params = vim.lsp.util.make_position_params()
  -- Typed in insert mode, the cursor stands after the blank; here, in normal mode, one left.
  params.position.character = params.position.character + 1
  params.ch = char
  params.options = { tabSize = 8, insertSpaces = true }
  local edits = request('textDocument/onTypeFormatting', params)
  if edits then vim.lsp.util.apply_text_edits(edits, 0, 'utf-16') end
end

local function run()
  if not vim.wait(10000, function()
    local client = client_id and vim.lsp.get_client_by_id(client_id)
    return client and client.initialized and #vim.diagnostic.get(0) > 0
  end, 10) then
    result.error = 'the server did not start'
    return finish()
  end
  result.sync = vim.lsp.get_client_by_id(client_id).server_capabilities.textDocumentSync.change
  result.opened = codes()

  -- Pieces of lines changed in place: a slip made, then mended; the server follows each.
  vim.api.nvim_buf_set_text(0, 1, 0, 1, 5, { 'Pont' })
  vim.wait(5000, function() return codes():find('SB023') ~= nil end, 10)
  result.slipped = codes()
  vim.api.nvim_buf_set_text(0, 1, 0, 1, 4, { 'Point' })
  vim.wait(5000, function() return codes():find('SB023') == nil end, 10)
  result.mended = codes()

  -- A record typed on a new last line, word by word, each blank formatting what came before.
  vim.api.nvim_buf_set_lines(0, -1, -1, false, { '' })
  local last = #lines()
  for _, word in ipairs({ 'Point', '9', '1.5', '-20' }) do
    local line = lines()[last]
    vim.api.nvim_buf_set_text(0, last - 1, #line, last - 1, #line, { word .. ' ' })
    vim.api.nvim_win_set_cursor(0, { last, #line + #word })
    format_on_type(' ')
  end
  result.typed = lines()[last]

  -- Completion on a new line that begins a keyword: the keywords and a Point in its columns.
  vim.api.nvim_buf_set_lines(0, -1, -1, false, { 'Po' })
  vim.api.nvim_win_set_cursor(0, { last + 1, 1 })
  local at = vim.lsp.util.make_position_params()
  at.position.character = 2  -- after "Po", as in insert mode
  local items = request('textDocument/completion', at)
  result.completion = {}
  for _, item in ipairs(items) do
    table.insert(result.completion, item.label)
    if item.kind == 15 then vim.lsp.util.apply_text_edits({ item.textEdit }, 0, 'utf-16') end
  end
  result.completed = lines()[last + 1]

  -- Rename point 5 from a Line's number; the change comes back to the buffer.
  vim.api.nvim_win_set_cursor(0, { 4, 22 })
  local params = vim.lsp.util.make_position_params()
  params.newName = '42'
  vim.lsp.util.apply_workspace_edit(request('textDocument/rename', params), 'utf-16')
  result.renamed = { lines()[3], lines()[4], lines()[5] }

  result.folds = request('textDocument/foldingRange',
                         { textDocument = vim.lsp.util.make_text_document_params() })
  -- What fmt makes of the server's text, which must be the buffer's after every change.
  result.formatting = request('textDocument/formatting',
                              { textDocument = vim.lsp.util.make_text_document_params(),
                                options = { tabSize = 8, insertSpaces = true } })
  finish()
end

vim.api.nvim_create_autocmd('VimEnter', {
  callback = function()
    vim.schedule(function()
      local ok, failure = pcall(run)
      if not ok then
        result.error = tostring(failure)
        finish()
      end
    end)
  end,
})

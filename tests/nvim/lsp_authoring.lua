-- Neovim as a model author types: incremental changes, completion, rename, folding ranges and
-- formatting as a record is typed, through Neovim's own LSP client running `sbtool lsp`. What
-- the buffer ends up with is written as JSON for the test to compare.
local session = dofile(debug.getinfo(1, 'S').source:sub(2):match('(.*/)') .. 'editor_session.lua')
session.setup()

local result = {}
local function finish() session.finish(result) end

local client_id
session.serve({ flags = { debounce_text_changes = 0 } }, function(id) client_id = id end)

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
-- (And a count of the requests not yet answered, for the test to wait on.)
local unanswered = 0
local function format_as_typed(buffer)
  vim.api.nvim_create_autocmd('InsertCharPre', {
    buffer = buffer,
    callback = function()
      local char = vim.v.char
      if char ~= ' ' and char ~= '\t' then return end
      vim.schedule(function()  -- once the blank is in the buffer
        local params = vim.lsp.util.make_position_params()
        params.ch = char
        params.options = { tabSize = 8, insertSpaces = true }
        unanswered = unanswered + 1
        vim.lsp.buf_request(0, 'textDocument/onTypeFormatting', params, function(_, edits)
          unanswered = unanswered - 1
          if not edits or #edits == 0 then return end
          -- The cursor moves with the text before it (Neovim 0.7 leaves it in insert mode).
          local row, col = unpack(vim.api.nvim_win_get_cursor(0))
          local before = #vim.api.nvim_buf_get_lines(0, row - 1, row, false)[1]
          vim.lsp.util.apply_text_edits(edits, 0, 'utf-16')
          local after = #vim.api.nvim_buf_get_lines(0, row - 1, row, false)[1]
          vim.api.nvim_win_set_cursor(0, { row, col + after - before })
        end)
      end)
    end,
  })
end

-- Types `keys` in insert mode on a new last line, a key every 60 ms as an author would, then
-- calls `done`.
local function type_line(keys, done)
  local at = 0
  local function next_key()
    at = at + 1
    if at > #keys then
      vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('<Esc>', true, false, true), 't', false)
      return vim.defer_fn(function()
        vim.wait(10000, function() return unanswered == 0 end, 10)
        done()
      end, 10)
    end
    vim.api.nvim_feedkeys(keys:sub(at, at), 't', false)
    vim.defer_fn(next_key, 60)
  end
  vim.defer_fn(next_key, 60)
  vim.api.nvim_feedkeys('Go', 'xt!', false)  -- stays in insert mode until the Esc
end

local after_typing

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

  -- A record typed on a new last line, each blank formatting what came before it.
  format_as_typed(0)
  type_line('Point 9 1.5\t-20 ', function()
    local ok, failure = pcall(after_typing)
    if not ok then
      result.error = tostring(failure)
      finish()
    end
  end)
end

after_typing = function()
  local last = #lines()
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

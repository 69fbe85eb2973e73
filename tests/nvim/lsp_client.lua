-- Neovim as a model author's editor, headless: its own LSP client runs `sbtool lsp` on a
-- model file, and what the editor ends up with is written as JSON for the test to compare.
local session = dofile(debug.getinfo(1, 'S').source:sub(2):match('(.*/)') .. 'editor_session.lua')
session.setup()
-- Read a second time, as with the package's copy and a source tree's both in the path: the
-- file still gets its type, and its server, once.
vim.cmd('source ' .. os.getenv('EDITOR_FILES') .. '/ftdetect/sbmodel.vim')
vim.cmd('syntax on')

local result = { clients = 0 }
-- The version of the document each publish of diagnostics was made for: an edit is only
-- answered when the server has published for the buffer's newest version.
local published_version = nil
local function finish() session.finish(result) end

session.serve({
  handlers = {
    ['textDocument/publishDiagnostics'] = function(err, params, ctx, config)
      published_version = params.version
      return vim.lsp.diagnostic.on_publish_diagnostics(err, params, ctx, config)
    end,
  },
}, function() result.clients = result.clients + 1 end)

local function diagnostics()
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    table.insert(found, { line = d.lnum, code = d.code, message = d.message })
  end
  table.sort(found, function(a, b) return a.line < b.line or (a.line == b.line and a.code < b.code) end)
  return found
end

local function run()
  result.filetype = vim.bo.filetype
  result.syntax_at_keyword = vim.fn.synIDattr(vim.fn.synID(1, 1, 1), 'name')
  if not vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end, 20) then
    result.error = 'no diagnostics came'
    return finish()
  end
  result.opened = diagnostics()

  vim.lsp.buf.formatting_sync(nil, 10000)
  result.formatted = vim.api.nvim_buf_get_lines(0, 0, -1, false)
  -- The change goes back to the server, which answers with the diagnostics left; a busy
  -- machine may see a publish for a version between, so wait for the buffer's own.
  local version = vim.lsp.util.buf_versions[vim.api.nvim_get_current_buf()]
  if not vim.wait(10000, function() return published_version == version end, 20) then
    result.error = 'no diagnostics came for version ' .. tostring(version)
    return finish()
  end
  result.after_format = diagnostics()

  -- On the Line record (line 3), the second end's number: its definition is Point 2's line.
  vim.api.nvim_win_set_cursor(0, { 3, 22 })
  local replies = vim.lsp.buf_request_sync(0, 'textDocument/definition',
                                           vim.lsp.util.make_position_params(), 10000)
  for _, reply in pairs(replies or {}) do
    if reply.result then vim.lsp.util.jump_to_location(reply.result, 'utf-16') end
  end
  result.cursor_after_definition = vim.api.nvim_win_get_cursor(0)
  finish()
end

vim.api.nvim_create_autocmd('VimEnter', { callback = function() vim.schedule(run) end })

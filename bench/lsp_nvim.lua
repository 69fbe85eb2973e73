-- Neovim headless typing in a model at the lists' limits with `sbtool lsp` behind it (see
-- lsp_nvim.sh): one key, then ten keys 30 ms apart. For each, the milliseconds from the key to
-- Neovim's diagnostics changing, and the longest Neovim went without running its loop (a
-- 5 ms timer's longest gap) while the keys were typed. DEBOUNCE is the client's own wait
-- before it sends a change (Neovim 0.7's default: 150 ms).
local debounce = tonumber(os.getenv('DEBOUNCE') or '150')
local client = vim.lsp.start_client({ name = 'sbtool', cmd = { os.getenv('SBTOOL'), 'lsp' },
                                      root_dir = vim.fn.getcwd(),
                                      flags = { debounce_text_changes = debounce } })
vim.lsp.buf_attach_client(0, client)

local changed = 0
local changed_at = 0
vim.api.nvim_create_autocmd('DiagnosticChanged', {
  callback = function()
    changed = changed + 1
    changed_at = vim.loop.hrtime()
  end,
})
local function ms(ns) return ns / 1e6 end

local function key(i)
  -- A digit of the 100th point's X field, over and over.
  vim.api.nvim_buf_set_text(0, 99, 22, 99, 23, { tostring(i % 2) })
  return vim.loop.hrtime()
end

local longest_gap = 0
local last_tick = vim.loop.hrtime()
local timer = vim.loop.new_timer()
timer:start(5, 5, vim.schedule_wrap(function()
  local now = vim.loop.hrtime()
  longest_gap = math.max(longest_gap, ms(now - last_tick))
  last_tick = now
end))

local function run()
  vim.wait(30000, function() return changed > 0 end, 5)
  local out = {}
  local seen = changed
  local typed = key(1)
  vim.wait(10000, function() return changed > seen end, 1)
  table.insert(out, string.format('one key: diagnostics after %.1f ms', ms(changed_at - typed)))
  longest_gap = 0
  last_tick = vim.loop.hrtime()
  local start = vim.loop.hrtime()
  for i = 2, 11 do
    typed = key(i)
    vim.wait(30, function() return false end, 1)
  end
  vim.wait(10000, function() return changed_at > typed end, 1)
  table.insert(out, string.format(
    'ten keys 30 ms apart: the last one\'s diagnostics after %.1f ms; from the first key to '
    .. 'them %.0f ms; Neovim\'s longest gap %.1f ms', ms(changed_at - typed), ms(changed_at - start),
    longest_gap))
  io.stdout:write(table.concat(out, '\n') .. '\n')
  vim.cmd('qa!')
end

vim.schedule(run)

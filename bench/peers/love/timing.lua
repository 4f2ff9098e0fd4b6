-- What both scenes share: the window, a finish that waits for the drawing to be done, frame times,
-- the median, and the coverage of a frame (pixels that differ from the clear colour).
local ffi = require("ffi")
ffi.cdef [[
void* SDL_GL_GetProcAddress(const char* proc);
typedef struct { long tv_sec; long tv_nsec; } quorrin_timespec;
int clock_gettime(int clock, quorrin_timespec* out);
]]

local M = {}

M.width, M.height = 1280, 720
-- The engine benchmarks clear to the same colour (red 0x40, green 0x30, blue 0x20).
M.clear = {0x40 / 255, 0x30 / 255, 0x20 / 255}

local finish = nil
-- glFinish through SDL's loader: the drawing of the frame is done when it returns.
function M.finish()
  if not finish then
    finish = ffi.cast("void (*)(void)", ffi.C.SDL_GL_GetProcAddress("glFinish"))
  end
  finish()
end

-- CPU time of the calling thread in seconds (the thread that submits the drawing).
local now = ffi.new("quorrin_timespec")
local function threadClock()
  ffi.C.clock_gettime(3, now)  -- CLOCK_THREAD_CPUTIME_ID
  return tonumber(now.tv_sec) + tonumber(now.tv_nsec) * 1e-9
end

function M.median(values)
  local sorted = {}
  for i, v in ipairs(values) do sorted[i] = v end
  table.sort(sorted)
  local n = #sorted
  if n == 0 then return 0 end
  if n % 2 == 1 then return sorted[(n + 1) / 2] end
  return (sorted[n / 2] + sorted[n / 2 + 1]) / 2
end

-- The share of the frame's pixels that draw covers: drawn once more into a canvas of the window's
-- size and read back.
function M.coverage(draw)
  local canvas = love.graphics.newCanvas(M.width, M.height)
  love.graphics.setCanvas(canvas)
  love.graphics.clear(M.clear[1], M.clear[2], M.clear[3], 1)
  draw()
  love.graphics.setCanvas()
  local data = canvas:newImageData()
  local bytes = ffi.cast("const uint8_t*", data:getFFIPointer())
  local r, g, b = 0x40, 0x30, 0x20
  local covered = 0
  for i = 0, M.width * M.height - 1 do
    local at = i * 4
    if bytes[at] ~= r or bytes[at + 1] ~= g or bytes[at + 2] ~= b then covered = covered + 1 end
  end
  return covered / (M.width * M.height)
end

-- Runs a scene: warm-up steps, then timed frames of update (when the scene has one) and of drawing
-- (clear, draw, the batch flushed, glFinish, present), and prints one line of results.
function M.run(scene, frames, warmup)
  return function()
    for _ = 1, warmup do
      if scene.update then scene.update() end
    end
    local updates, draws, cpus, mains = {}, {}, {}, {}
    local getTime, clock = love.timer.getTime, os.clock
    for frame = 1, frames do
      love.event.pump()
      if scene.update then
        local t0 = getTime()
        scene.update()
        updates[frame] = (getTime() - t0) * 1000
      end
      local t1, c1, m1 = getTime(), clock(), threadClock()
      love.graphics.origin()
      love.graphics.clear(M.clear[1], M.clear[2], M.clear[3], 1)
      scene.draw()
      love.graphics.flushBatch()
      M.finish()
      love.graphics.present()
      draws[frame] = (getTime() - t1) * 1000
      cpus[frame] = (clock() - c1) * 1000
      mains[frame] = (threadClock() - m1) * 1000
    end
    local line = string.format("peer frames=%d frame_ms=%.4f cpu_ms=%.4f main_ms=%.4f", frames, M.median(draws),
                             M.median(cpus), M.median(mains))
    if scene.update then line = line .. string.format(" update_ms=%.4f", M.median(updates)) end
    for key, value in pairs(scene.report and scene.report() or {}) do
      line = line .. string.format(" %s=%s", key, tostring(value))
    end
    line = line .. string.format(" coverage=%.5f", M.coverage(scene.draw))
    print(line)
    io.stdout:flush()
    return 0
  end
end

return M

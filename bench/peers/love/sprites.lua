-- Rotated, coloured 32 x 32 sprites with a soft alpha edge over a 1280 x 720 window: the placement,
-- angle, colour and image of the engine's sprite fill-rate scene, drawn one call each (the peer
-- engine batches them itself).
local bit = require("bit")

local M = {}

local function image()
  local data = love.image.newImageData(32, 32)
  data:mapPixel(function(x, y)
    local dx, dy = x - 15.5, y - 15.5
    local a = math.min(math.max((16 - math.sqrt(dx * dx + dy * dy)) / 3, 0), 1)
    local r = 128 + 127 * bit.band(math.floor(x / 4), 1)
    return r / 255, (64 + 8 * y) / 255, (255 - 6 * x) / 255, math.floor(a * 255) / 255
  end)
  local picture = love.graphics.newImage(data)
  picture:setFilter("nearest", "nearest")
  return picture
end

function M.new(count)
  local picture = image()
  local xs, ys, angles, reds, greens, blues = {}, {}, {}, {}, {}, {}
  for i = 0, count - 1 do
    local h = (i * 2654435761) % 4294967296
    local colour = bit.bor(0x808080, bit.band(h, 0x7F7F7F))
    xs[i + 1] = 16 + (i * 37) % (1280 - 32)
    ys[i + 1] = 16 + (i * 53) % (720 - 32)
    -- The engine turns counter-clockwise for a positive angle in degrees.
    angles[i + 1] = -((i * 7) % 360) * math.pi / 180
    reds[i + 1] = bit.band(colour, 0xFF) / 255
    greens[i + 1] = bit.band(bit.rshift(colour, 8), 0xFF) / 255
    blues[i + 1] = bit.band(bit.rshift(colour, 16), 0xFF) / 255
  end
  local scene = {warmup = 0}
  function scene.draw()
    local draw, setColor = love.graphics.draw, love.graphics.setColor
    for i = 1, count do
      setColor(reds[i], greens[i], blues[i], 1)
      draw(picture, xs[i], ys[i], angles[i], 1, 1, 16, 16)
    end
    setColor(1, 1, 1, 1)
  end
  return scene
end

return M

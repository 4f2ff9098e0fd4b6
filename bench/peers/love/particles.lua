-- One particle system over a 1280 x 720 window: a centred 640 x 360 rectangle emits uniformly,
-- every particle lives 2 s (120 steps of 1/60 s), starts in a random direction at 50 to 150 px/s,
-- grows from 8 to 16 px and fades from (255, 255, 64, 1) to (255, 25, 0, 0). The emission rate is
-- the engine's whole number of particles a step times 60, so both hold the same count.
local M = {}

-- The engine's disk shape: 64 x 64, white, alpha falling over one pixel at 0.95 of the radius.
local function disk()
  local data = love.image.newImageData(64, 64)
  data:mapPixel(function(px, py)
    local x, y = (px + 0.5) / 32 - 1, (py + 0.5) / 32 - 1
    local a = math.min(math.max((0.95 - math.sqrt(x * x + y * y)) * 32, 0), 1)
    return 1, 1, 1, math.floor(a * 255 + 0.5) / 255
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("nearest", "nearest")
  return image
end

function M.new(count)
  local perStep = math.floor(count / 120)
  local system = love.graphics.newParticleSystem(disk(), perStep * 120 + 2 * perStep)
  system:setParticleLifetime(2, 2)
  system:setEmissionRate(perStep * 60)
  system:setEmissionArea("uniform", 320, 180, 0, false)
  system:setPosition(640, 360)
  system:setDirection(0)
  system:setSpread(2 * math.pi)
  system:setSpeed(50, 150)
  system:setSizes(0.125, 0.25)
  system:setSizeVariation(0)
  system:setColors(1, 1, 64 / 255, 1, 1, 25 / 255, 0, 0)
  system:start()
  local scene = {warmup = 240}
  function scene.update() system:update(1 / 60) end
  function scene.draw() love.graphics.draw(system) end
  function scene.report() return {live = system:getCount()} end
  return scene
end

return M

-- The peer engine's side of the comparison scenes (bench/peers): `love bench/peers/love SCENE COUNT
-- FRAMES`, SCENE "particles" or "sprites". Prints one line of results and quits.
local timing = require("timing")

function love.run()
  local args = love.arg.parseGameArguments(arg)
  local name, count, frames = args[1], tonumber(args[2] or "10000"), tonumber(args[3] or "300")
  if name ~= "particles" and name ~= "sprites" then
    print("usage: love bench/peers/love particles|sprites COUNT FRAMES")
    return function() return 1 end
  end
  local scene = require(name).new(count)
  return timing.run(scene, frames, scene.warmup or 0)
end

-- The four loops of bench_vm (int_sum.qz, float_mul_add.qz, branchy.qz and
-- call_return.qz here) in Lua, for bench/vm_vs_lua.sh: prints
-- "<name> <ns per loop iteration>" per loop, the best of five runs.
local N = 10000000
local clock = os.clock

local function int_sum()
  local s = 0
  for i = 1, N do s = s + i end
  return s
end

local function float_mul_add()
  local x = 0.0
  for _ = 1, N do x = x * 0.5 + 1.0 end
  return x
end

-- i % 2 stands for i & 1, which LuaJIT has only as a library call.
local function branchy()
  local even, odd = 0, 0
  for i = 1, N do
    if i % 2 == 0 then even = even + 1 else odd = odd + 1 end
  end
  return even, odd
end

local function f(x) return x + 1 end
local function call_return()
  local s = 0
  for i = 1, N do s = f(i) end
  return s
end

for _, loop in ipairs({{"IntSum", int_sum}, {"FloatMulAdd", float_mul_add},
                       {"Branchy", branchy}, {"CallReturn", call_return}}) do
  local best = math.huge
  for _ = 1, 5 do
    local start = clock()
    loop[2]()
    best = math.min(best, clock() - start)
  end
  print(string.format("%s %.3f", loop[1], best / N * 1e9))
end

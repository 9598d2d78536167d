-- The sieve of Eratosthenes below n (default 10,000,000): counts the primes, as sieve.il does.
local n = tonumber(arg[1]) or 10000000
-- Filled first, so the table keeps its entries in its array part as the other peers' arrays.
local composite = {}
for i = 1, n do composite[i] = false end
local count = 0
for i = 2, n - 1 do
  if not composite[i] then
    count = count + 1
    for j = i * i, n - 1, i do composite[j] = true end
  end
end
print(count)

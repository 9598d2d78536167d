const n = +(process.argv[2] || 256); const a = new Float64Array(n * n), b = new Float64Array(n * n), c = new Float64Array(n * n);
for (let i = 0; i < n; i++) for (let j = 0; j < n; j++) { a[i * n + j] = (i + j) % 7; b[i * n + j] = (i * j) % 5; }
for (let i = 0; i < n; i++) for (let k = 0; k < n; k++) { const aik = a[i * n + k]; for (let j = 0; j < n; j++) c[i * n + j] += aik * b[k * n + j]; }
let sum = 0; for (let i = 0; i < n * n; i++) sum += c[i]; console.log(sum);

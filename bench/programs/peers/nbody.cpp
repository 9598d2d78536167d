// nbody: five bodies (sun and the four gas giants) advanced by a fixed time step, in doubles;
// prints the energy after n steps (default 1,000,000).
#include <cmath>
#include <cstdio>
#include <cstdlib>
struct Body { double x, y, z, vx, vy, vz, m; };
// With distances in astronomical units, time in years and the sun's mass set to 4 * PI * PI, the
// gravitational constant becomes 1 and drops out of the formulas. DAYS turns velocities per day
// into velocities per year.
static const double PI = 3.141592653589793, SOLAR = 4 * PI * PI, DAYS = 365.24;
static Body b[5] = {
  {0, 0, 0, 0, 0, 0, SOLAR},
  {4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01, 1.66007664274403694e-03 * DAYS, 7.69901118419740425e-03 * DAYS, -6.90460016972063023e-05 * DAYS, 9.54791938424326609e-04 * SOLAR},
  {8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01, -2.76742510726862411e-03 * DAYS, 4.99852801234917238e-03 * DAYS, 2.30417297573763929e-05 * DAYS, 2.85885980666130812e-04 * SOLAR},
  {1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01, 2.96460137564761618e-03 * DAYS, 2.37847173959480950e-03 * DAYS, -2.96589568540237556e-05 * DAYS, 4.36624404335156298e-05 * SOLAR},
  {1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01, 2.68067772490389322e-03 * DAYS, 1.62824170038242295e-03 * DAYS, -9.51592254519715870e-05 * DAYS, 5.15138902046611451e-05 * SOLAR}};
// Visits each of the 10 pairs once and updates both bodies. All velocities are finished before any
// position moves; merging the loops would make later pairs see half-moved bodies.
static void advance(double dt) {
  for (int i = 0; i < 5; i++) for (int j = i + 1; j < 5; j++) {
    double dx = b[i].x - b[j].x, dy = b[i].y - b[j].y, dz = b[i].z - b[j].z;
    // mag is dt over the cube of the distance: at distance 2, d2 is 4 and the divisor 4 * 2 = 8.
    double d2 = dx * dx + dy * dy + dz * dz; double mag = dt / (d2 * sqrt(d2));
    b[i].vx -= dx * b[j].m * mag; b[i].vy -= dy * b[j].m * mag; b[i].vz -= dz * b[j].m * mag;
    b[j].vx += dx * b[i].m * mag; b[j].vy += dy * b[i].m * mag; b[j].vz += dz * b[i].m * mag; }
  for (int i = 0; i < 5; i++) { b[i].x += dt * b[i].vx; b[i].y += dt * b[i].vy; b[i].z += dt * b[i].vz; } }
// Kinetic energy of each body minus the potential energy of each pair, counted once.
static double energy() { double e = 0;
  for (int i = 0; i < 5; i++) { e += 0.5 * b[i].m * (b[i].vx * b[i].vx + b[i].vy * b[i].vy + b[i].vz * b[i].vz);
    for (int j = i + 1; j < 5; j++) { double dx = b[i].x - b[j].x, dy = b[i].y - b[j].y, dz = b[i].z - b[j].z;
      e -= b[i].m * b[j].m / sqrt(dx * dx + dy * dy + dz * dz); } }
  return e; }
int main(int argc, char** argv) { int n = argc > 1 ? atoi(argv[1]) : 1000000; double px = 0, py = 0, pz = 0;
  for (int i = 0; i < 5; i++) { px += b[i].vx * b[i].m; py += b[i].vy * b[i].m; pz += b[i].vz * b[i].m; }
  // The sun starts at rest, so the sums hold the planets' momentum alone. Giving the sun the
  // opposite momentum makes the total zero, and must happen before the first step.
  b[0].vx = -px / SOLAR; b[0].vy = -py / SOLAR; b[0].vz = -pz / SOLAR;
  for (int i = 0; i < n; i++) advance(0.01);
  printf("%.9f\n", energy()); }

// Read by the leak checker of the sanitizer build at exit (unused elsewhere). The window tests
// start SDL's video in the test process itself, and SDL opens the D-Bus library, which keeps
// internal buffers until its own shutdown; this SDL version never calls it. Not ours to free.
// (Programs the tests start get the same rule from fixtures/demo_e2e/lsan.supp.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

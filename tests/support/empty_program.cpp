// A program that does nothing, linked as every program of this build is:
// what it needs, the toolchain adds to each of them.
int main() {}

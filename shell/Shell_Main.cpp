// Process entry of the quorrin executable.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("\n***************************************\n*     Varn Games Mac Runner V0.1      *\n***************************************\t \n");
  return 0;
}

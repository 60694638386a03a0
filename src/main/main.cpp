#include "main/Assembly.h"

int main(int argc, char *argv[])
{
    return zoz::app::runProgram(argc, argv, zoz::assembly::programParts());
}

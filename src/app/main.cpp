#include "shell/programentry.h"

int main(int argc, char *argv[])
{
    return shell::runThalassix(argc, argv);
}

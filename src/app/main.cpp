#include <cstdio>

// Placeholder until the main window exists.
int main()
{
    std::puts("Ondulis");
    return 0;
}

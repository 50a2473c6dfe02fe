// A stand-in for the dashboard in the updater's tests, built for every
// platform the updater is (no shell needed):
//   restart_probe             writes "restarted: <number of arguments>" and,
//                             on POSIX, "sigpipe: default" or "sigpipe: ignored"
//                             to the file restarted.txt in the working directory
//   restart_probe hold <ms>   stays running for that long, so that its own
//                             program file is a file in use
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifndef _WIN32
#include <csignal>
#endif

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    std::FILE* marker = std::fopen("restarted.txt", "w");
    if (!marker)
        return 1;
    std::fprintf(marker, "restarted: %d\n", argc - 1);
#ifndef _WIN32
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    std::fprintf(marker, "sigpipe: %s\n", current.sa_handler == SIG_IGN ? "ignored" : "default");
#endif
    std::fclose(marker);
    return 0;
}

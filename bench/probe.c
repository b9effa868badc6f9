/*
 * Runs programs as the benchmark needs them run, with an empty environment,
 * standard input a pipe filled with the given bytes before the program starts
 * and standard output and error pipes that are read after it ends.
 *
 *   probe peak INPUT PROGRAM [ARG...]
 *       Prints the peak resident memory of the program's own image, in kB.
 *   probe stack INPUT PROGRAM [ARG...]
 *       Prints the deepest the program's stack went, in bytes: how far below
 *       the stack pointer at the exec the lowest one it held lies (x86-64).
 *   probe time ROUNDS INPUT COUNT PROGRAM [ARG...] [COUNT PROGRAM [ARG...]]...
 *       Runs each command (COUNT words: the program and its arguments) once
 *       per round, interleaved, in an order that reverses from round to
 *       round; prints one line per command: the median, first and third
 *       quartile of its wall time in microseconds.
 *
 * INPUT is the bytes of standard input with C escapes \n and \\ resolved.
 *
 * Peak memory is taken from /proc/PID/status (VmHWM) while the program is
 * stopped at its exit, so it is the high-water mark of the program's own
 * image alone. The figure that wait4 reports would not do: it keeps the
 * high-water mark of the process before its exec, that is, of this probe.
 * The program runs with its addresses not randomized: on a fault the kernel
 * maps the cached pages of the program file around the one that faulted, in
 * a window aligned in the address space, so a layout that moved from run to
 * run would bring in a different number of pages each time (dozens of them
 * for the same run, seen here); one fixed layout gives one figure.
 *
 * The stack's depth is found by stepping through the program one instruction
 * at a time and reading its stack pointer after each: the same figure from
 * run to run, for the same program, input and arguments. (A function that
 * calls nothing may also use the 128 bytes below the stack pointer, the
 * red zone, without moving it.)
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxArgs = 16, kMaxPrograms = 8, kMaxRounds = 100000 };

struct command {
    char* argv[kMaxArgs + 1];
};

static void fail(const char* what) {
    perror(what);
    exit(2);
}

static size_t unescape(const char* text, char* out) {
    size_t length = 0;
    for (; *text != '\0'; ++text) {
        if (text[0] == '\\' && text[1] == 'n') {
            out[length++] = '\n';
            ++text;
        } else if (text[0] == '\\' && text[1] == '\\') {
            out[length++] = '\\';
            ++text;
        } else {
            out[length++] = *text;
        }
    }
    return length;
}

/* A pipe holding `input`, its writing end closed, for a child's standard input. */
static int filled_pipe(const char* input, size_t length) {
    int ends[2];
    if (pipe(ends) != 0) fail("pipe");
    if (length != 0 && write(ends[1], input, length) != (ssize_t)length) fail("write");
    close(ends[1]);
    return ends[0];
}

static void drain(int fd) {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

static char* empty_environment[] = {NULL};

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

/* One run: spawn, wait, read the output. Gives the wall time in microseconds. */
static double timed_run(const struct command* command, const char* input, size_t length) {
    int out[2], err[2];
    const int in = filled_pipe(input, length);
    if (pipe(out) != 0 || pipe(err) != 0) fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    const double start = now_us();
    pid_t pid;
    const int spawn_error =
        posix_spawn(&pid, command->argv[0], &actions, NULL, command->argv, empty_environment);
    if (spawn_error != 0) fail(command->argv[0]);
    int status;
    if (waitpid(pid, &status, 0) != pid) fail("waitpid");
    const double elapsed = now_us() - start;
    posix_spawn_file_actions_destroy(&actions);
    close(in);
    close(out[1]);
    close(err[1]);
    drain(out[0]);
    drain(err[0]);
    return elapsed;
}

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static int time_programs(int rounds, const char* input, size_t length, int argc, char** argv) {
    static struct command commands[kMaxPrograms];
    static double times[kMaxPrograms][kMaxRounds];
    int count = 0;
    for (int i = 0; i < argc;) {
        const int words = atoi(argv[i++]);
        if (count == kMaxPrograms || words < 1 || words > kMaxArgs || i + words > argc) {
            fprintf(stderr, "probe: bad command list\n");
            return 2;
        }
        for (int w = 0; w < words; ++w) commands[count].argv[w] = argv[i++];
        commands[count++].argv[words] = NULL;
    }
    if (rounds > kMaxRounds || rounds < 4) {
        fprintf(stderr, "probe: rounds must lie between 4 and %d\n", kMaxRounds);
        return 2;
    }
    for (int p = 0; p < count; ++p) timed_run(&commands[p], input, length); /* warm the caches */
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < count; ++i) {
            const int p = r % 2 == 0 ? i : count - 1 - i;
            times[p][r] = timed_run(&commands[p], input, length);
        }
    }
    for (int p = 0; p < count; ++p) {
        qsort(times[p], (size_t)rounds, sizeof times[p][0], compare_doubles);
        printf("%.1f %.1f %.1f\n", times[p][rounds / 2], times[p][rounds / 4],
               times[p][(3 * rounds) / 4]);
    }
    return 0;
}

/* The VmHWM line of a stopped process, in kB; -1 when it cannot be read. */
static long high_water_kb(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* status = fopen(path, "r");
    if (status == NULL) return -1;
    long kb = -1;
    while (fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, "VmHWM:", 6) == 0) kb = strtol(line + 6, NULL, 10);
    }
    fclose(status);
    return kb;
}

/* Starts the program traced, with standard input a pipe holding `input` and
 * standard output and error pipes (`out`, `err`, their reading ends), and
 * waits for its stop at the exec. */
static pid_t start_traced(const char* input, size_t length, char** argv, int* out, int* err) {
    int out_ends[2], err_ends[2];
    const int in = filled_pipe(input, length);
    if (pipe(out_ends) != 0 || pipe(err_ends) != 0) fail("pipe");
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        /* One layout on every run (see the top of the file). */
        if (personality(ADDR_NO_RANDOMIZE) == -1) {
            perror("probe: personality(ADDR_NO_RANDOMIZE)");
            _exit(126);
        }
        dup2(in, 0);
        dup2(out_ends[1], 1);
        dup2(err_ends[1], 2);
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        execve(argv[0], argv, empty_environment);
        _exit(127);
    }
    close(in);
    close(out_ends[1]);
    close(err_ends[1]);
    *out = out_ends[0];
    *err = err_ends[0];
    int status;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) fail("exec stop");
    return pid;
}

static int peak_memory(const char* input, size_t length, char** argv) {
    int out, err;
    const pid_t pid = start_traced(input, length, argv, &out, &err);
    long kb = -1;
    int status;
    /* From the stop at the exec on, stop again at the exit. */
    ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)(long)PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, NULL, NULL);
    for (;;) {
        if (waitpid(pid, &status, 0) != pid) fail("waitpid");
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        int signal_to_pass = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            kb = high_water_kb(pid);
        } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
            signal_to_pass = WSTOPSIG(status);
        }
        ptrace(PTRACE_CONT, pid, NULL, (void*)(long)signal_to_pass);
    }
    drain(out);
    drain(err);
    if (kb < 0) {
        fprintf(stderr, "probe: no VmHWM for %s\n", argv[0]);
        return 2;
    }
    printf("%ld\n", kb);
    return 0;
}

static int stack_depth(const char* input, size_t length, char** argv) {
#if defined(__x86_64__)
    int out, err;
    const pid_t pid = start_traced(input, length, argv, &out, &err);
    struct user_regs_struct regs;
    if (ptrace(PTRACE_GETREGS, pid, NULL, &regs) != 0) fail("PTRACE_GETREGS");
    const unsigned long long start = regs.rsp;
    unsigned long long lowest = start;
    int status;
    for (;;) {
        if (ptrace(PTRACE_SINGLESTEP, pid, NULL, NULL) != 0) fail("PTRACE_SINGLESTEP");
        if (waitpid(pid, &status, 0) != pid) fail("waitpid");
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (ptrace(PTRACE_GETREGS, pid, NULL, &regs) != 0) fail("PTRACE_GETREGS");
        if (regs.rsp < lowest) lowest = regs.rsp;
    }
    /* The output pipes hold what the program wrote; it is small. */
    drain(out);
    drain(err);
    printf("%llu\n", start - lowest);
    return 0;
#else
    (void)input;
    (void)length;
    fprintf(stderr, "probe: stack depth is measured on x86-64 only, not for %s\n", argv[0]);
    return 2;
#endif
}

int main(int argc, char** argv) {
    static char input[4096];
    if (argc >= 4 && strcmp(argv[1], "peak") == 0 && strlen(argv[2]) < sizeof input) {
        return peak_memory(input, unescape(argv[2], input), argv + 3);
    }
    if (argc >= 4 && strcmp(argv[1], "stack") == 0 && strlen(argv[2]) < sizeof input) {
        return stack_depth(input, unescape(argv[2], input), argv + 3);
    }
    if (argc >= 6 && strcmp(argv[1], "time") == 0 && strlen(argv[3]) < sizeof input) {
        return time_programs(atoi(argv[2]), input, unescape(argv[3], input), argc - 4, argv + 4);
    }
    fprintf(stderr,
            "usage: probe peak INPUT PROGRAM [ARG...]\n"
            "       probe stack INPUT PROGRAM [ARG...]\n"
            "       probe time ROUNDS INPUT COUNT PROGRAM [ARG...]...\n");
    return 2;
}

/*
 * The floor that divide is measured against: the least a statically linked C
 * program does for the same dialogue. It looks once at standard output's
 * device type, reads standard input 128 bytes at a time, writes the same
 * bytes as divide in one write (and a report to standard error after a bad
 * entry) and exits. It checks nothing else: it is a yardstick, not a program.
 * On Windows it makes the same console calls as divide.exe: the standard
 * handles, the console's code pages set to 1251, ReadFile and WriteFile.
 */
#include <stdint.h>
#include <string.h>
#include <sys/types.h>

#ifdef _WIN32
#include <windows.h>

static void start(void) {
    GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
    SetConsoleCP(1251);
    SetConsoleOutputCP(1251);
}

static ssize_t read_input(void* buffer, size_t size) {
    DWORD count = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, (DWORD)size, &count, NULL)) return -1;
    return (ssize_t)count;
}

static void write_to(DWORD stream, const void* bytes, size_t size) {
    DWORD written;
    WriteFile(GetStdHandle(stream), bytes, (DWORD)size, &written, NULL);
}

static void write_output(const void* bytes, size_t size) { write_to(STD_OUTPUT_HANDLE, bytes, size); }
static void write_error(const void* bytes, size_t size) { write_to(STD_ERROR_HANDLE, bytes, size); }
static void end(unsigned status) { ExitProcess(status); }
#else
#include <sys/stat.h>
#include <unistd.h>

static void start(void) {
    struct stat status;
    fstat(1, &status);
}

static ssize_t read_input(void* buffer, size_t size) { return read(0, buffer, size); }
static void write_output(const void* bytes, size_t size) { write(1, bytes, size); }
static void write_error(const void* bytes, size_t size) { write(2, bytes, size); }
static void end(int status) { _exit(status); }
#endif

static const char kPromptA[] = "\xC2\xE2\xE5\xE4\xE8\xF2\xE5\x20\xF7\xE8\xF1\xEB\xEE\x20\xC0\x3D\x20";
static const char kPromptB[] = "\xC2\xE2\xE5\xE4\xE8\xF2\xE5\x20\xF7\xE8\xF1\xEB\xEE\x20\xC2\x3D\x20";
static const char kResultPrefix[] =
    "\xD6\xE5\xEB\xEE\xF7\xE8\xF1\xEB\xE5\xED\xED\xEE\xE5\x20\xE4\xE5\xEB\xE5"
    "\xED\xE8\xE5\x20\xC0\x20\xED\xE0\x20\xC2\x20\xF0\xE0\xE2\xED\xEE\x20";
static const char kRefusal[] =
    "\xC0\x20\xE4\xEE\xEB\xE6\xED\xEE\x20\xE1\xFB\xF2\xFC\x20\xE1\xEE\xEB\xFC"
    "\xF8\xE5\x20\xC2";
static const char kReport[] =
    "Exception EInOutError in module floor at 00000000.\r\nInvalid numeric input.\r\n\r\n";

static unsigned char input[128];
static ssize_t count, position;

/* The next byte of standard input, or -1 at its end. */
static int next_byte(void) {
    if (position == count) {
        count = read_input(input, sizeof input);
        position = 0;
        if (count <= 0) {
            count = 0;
            return -1;
        }
    }
    return input[position++];
}

/* Reads one line and takes its leading decimal number; 0 when it has none. */
static int read_line_number(int64_t* value) {
    int byte;
    int negative = 0, digits = 0;
    int64_t magnitude = 0;
    while ((byte = next_byte()) == ' ') {
    }
    if (byte == '-') {
        negative = 1;
        byte = next_byte();
    }
    for (; byte >= '0' && byte <= '9'; byte = next_byte(), ++digits) {
        magnitude = magnitude * 10 + (byte - '0');
    }
    while (byte != '\n' && byte != -1) byte = next_byte();
    *value = negative ? -magnitude : magnitude;
    return digits != 0;
}

static void skip_line(void) {
    int byte;
    while ((byte = next_byte()) != '\n' && byte != -1) {
    }
}

static char* append(char* out, const char* text, size_t length) {
    memcpy(out, text, length);
    return out + length;
}

int main(void) {
    char output[128];
    char* out = output;
    int64_t a, b;

    start();
    out = append(out, kPromptA, sizeof kPromptA - 1);
    if (!read_line_number(&a)) {
        write_output(output, (size_t)(out - output));
        write_error(kReport, sizeof kReport - 1);
        end(1);
    }
    out = append(out, kPromptB, sizeof kPromptB - 1);
    read_line_number(&b);
    if (b < a) {
        char digits[20];
        char* d = digits + sizeof digits;
        int64_t q = b != 0 ? a / b : 0;
        uint64_t m = q < 0 ? 0 - (uint64_t)q : (uint64_t)q;
        do {
            *--d = (char)('0' + m % 10);
            m /= 10;
        } while (m != 0);
        if (q < 0) *--d = '-';
        out = append(out, kResultPrefix, sizeof kResultPrefix - 1);
        out = append(out, d, (size_t)(digits + sizeof digits - d));
    } else {
        out = append(out, kRefusal, sizeof kRefusal - 1);
    }
    out = append(out, "\r\n", 2);
    skip_line();
    write_output(output, (size_t)(out - output));
    end(0);
}

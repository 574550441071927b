/* The launcher of launcher.c, which says what it does and why, built
 * without the C library for x86-64: it runs before the host on every start,
 * and this way has nothing of its own to load, link or set up, only the three
 * system calls it makes. Its environment handling is launcher.c's, step by
 * step; the host tests run whichever of the two the build made. */
#include <stddef.h>
#include <sys/syscall.h>

#define PATH_SIZE 4096
#define MAX_ENV 8192
#define TUNABLES_SIZE 4096

static const char kTunable[] = "glibc.malloc.hugetlb";
static const char kSetting[] = "glibc.malloc.hugetlb=1";
static const char kHost[] = "morvik-host";
static const char kTunablesName[] = "GLIBC_TUNABLES=";
static const char kSavedName[] = "MORVIK_CALLER_GLIBC_TUNABLES=";

static long sys3(long number, long a, long b, long c) {
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}

static size_t length(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

static int startsWith(const char* s, const char* prefix) {
    while (*prefix)
        if (*s++ != *prefix++) return 0;
    return 1;
}

static int contains(const char* s, const char* part) {
    const size_t n = length(part);
    for (; *s; ++s) {
        size_t i = 0;
        while (i < n && s[i] == part[i]) ++i;
        if (i == n) return 1;
    }
    return 0;
}

/* Appends `s` at `*at` within `end`; 0 when it does not fit. */
static int append(char** at, const char* end, const char* s) {
    const size_t n = length(s);
    if ((size_t)(end - *at) <= n) return 0;
    for (size_t i = 0; i < n; ++i) (*at)[i] = s[i];
    *at += n;
    **at = '\0';
    return 1;
}

static void say(const char* a, const char* b, const char* c) {
    sys3(SYS_write, 2, (long)a, (long)length(a));
    sys3(SYS_write, 2, (long)b, (long)length(b));
    sys3(SYS_write, 2, (long)c, (long)length(c));
}

static void quit(int code) {
    sys3(SYS_exit_group, code, 0, 0);
    for (;;) {
    }
}

static const char* errorText(long error) {
    switch (error) {
    case 2: return "No such file or directory";
    case 13: return "Permission denied";
    case 8: return "Exec format error";
    case 7: return "Argument list too long";
    case 12: return "Cannot allocate memory";
    default: return "cannot be run";
    }
}

void launch(long* stack);

__attribute__((used)) void launch(long* stack) {
    const long argc = stack[0];
    char** argv = (char**)(stack + 1);
    char** envp = argv + argc + 1;

    static char path[PATH_SIZE];
    const long n = sys3(SYS_readlink, (long)"/proc/self/exe", (long)path, PATH_SIZE - 1);
    char* slash = 0;
    if (n > 0) {
        path[n] = '\0';
        for (char* p = path; *p; ++p)
            if (*p == '/') slash = p;
    }
    if (!slash) {
        say("morvik: cannot find its own folder", "", "\n");
        quit(127);
    }
    if ((size_t)(slash + 1 - path) + sizeof kHost > sizeof path) {
        say("morvik: its folder's path is too long", "", "\n");
        quit(127);
    }
    for (size_t i = 0; i < sizeof kHost; ++i) slash[1 + i] = kHost[i];

    static char* env[MAX_ENV + 3];
    static char tunables[TUNABLES_SIZE];
    static char saved[TUNABLES_SIZE];
    const char* before = 0;
    size_t count = 0;
    for (char** e = envp; *e; ++e) {
        if (startsWith(*e, kTunablesName)) before = *e + sizeof kTunablesName - 1;
        ++count;
    }
    char** chosen = envp;
    /* The caller's own huge-page setting stays; so does an environment too
     * large to copy. */
    if ((!before || !contains(before, kTunable)) && count <= MAX_ENV) {
        char* t = tunables;
        char* s = saved;
        int ok = append(&t, tunables + sizeof tunables, kTunablesName);
        if (before) {
            ok = ok && append(&t, tunables + sizeof tunables, before);
            if (*before) ok = ok && append(&t, tunables + sizeof tunables, ":");
        }
        ok = ok && append(&t, tunables + sizeof tunables, kSetting);
        /* "=" and the caller's value, or "" when it had none. */
        ok = ok && append(&s, saved + sizeof saved, kSavedName);
        if (before) ok = ok && append(&s, saved + sizeof saved, "=") && append(&s, saved + sizeof saved, before);
        if (ok) {
            size_t k = 0;
            for (char** e = envp; *e; ++e)
                if (!startsWith(*e, kTunablesName) && !startsWith(*e, kSavedName)) env[k++] = *e;
            env[k++] = tunables;
            env[k++] = saved;
            env[k] = 0;
            chosen = env;
        }
    }
    const long error = -sys3(SYS_execve, (long)path, (long)argv, (long)chosen);
    say("morvik: cannot start ", path, ": ");
    say(errorText(error), "", "\n");
    quit(127);
}

__attribute__((naked, noreturn)) void _start(void) {
    __asm__ volatile(
        "xor %rbp, %rbp\n"
        "mov %rsp, %rdi\n"
        "and $-16, %rsp\n"
        "call launch\n"
        "hlt\n");
}

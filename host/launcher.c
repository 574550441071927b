/* What the user starts as "morvik": it starts the host program beside it,
 * in its own place (same process, same arguments), with glibc's allocator
 * asking for transparent huge pages. The allocator reads its settings only
 * as a process starts, so they cannot be set from inside the host; on
 * virtual machines the page faults of a large database's records cost more
 * than reading them. The host puts the caller's GLIBC_TUNABLES back before
 * it starts anything, so no other program inherits the setting. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kTunable[] = "glibc.malloc.hugetlb=1";
static const char kHost[] = "morvik-host";

int main(int argc, char** argv) {
    (void)argc;
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    char* slash = NULL;
    if (n > 0) {
        path[n] = '\0';
        slash = strrchr(path, '/');
    }
    if (!slash) {
        fprintf(stderr, "morvik: cannot find its own folder\n");
        return 127;
    }
    if ((size_t)(slash + 1 - path) + sizeof kHost > sizeof path) {
        fprintf(stderr, "morvik: its folder's path is too long\n");
        return 127;
    }
    memcpy(slash + 1, kHost, sizeof kHost);

    const char* before = getenv("GLIBC_TUNABLES");
    if (!before || !strstr(before, "glibc.malloc.hugetlb")) {
        /* "=" and the caller's value, or "" when it had none. */
        const size_t size = (before ? strlen(before) + 1 : 0) + sizeof kTunable + 1;
        char* saved = malloc(size);
        char* tunables = malloc(size);
        if (saved && tunables) {
            snprintf(saved, size, "%s%s", before ? "=" : "", before ? before : "");
            snprintf(tunables, size, "%s%s%s", before ? before : "", before && *before ? ":" : "", kTunable);
            setenv("MORVIK_CALLER_GLIBC_TUNABLES", saved, 1);
            setenv("GLIBC_TUNABLES", tunables, 1);
        }
        /* setenv keeps copies. */
        free(saved);
        free(tunables);
    }
    execv(path, argv);
    fprintf(stderr, "morvik: cannot start %s: %s\n", path, strerror(errno));
    return 127;
}

// A program whose disk syncs all fail (EIO, by a seccomp filter it puts on
// itself first):
//   docdb_sync_fault_child <path>
// Opens (or creates) the database, then tries one commit and a sync, and
// prints what each did: "opened" or "refused", "committed" or "commit
// refused", "synced" or "sync refused".

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "docdb/database.h"
#include "docdb/xxtea_codec.h"

using namespace docdb;

namespace {

bool failSyncs() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (!failSyncs()) {
        std::printf("no filter\n");
        return 4;
    }
    std::shared_ptr<Database> db;
    try {
        db = Database::open(argv[1], {std::make_shared<XxteaCodec>(std::string_view("kbwQT4816")), 1});
        std::printf("opened\n");
    } catch (const DatabaseError& e) {
        std::printf("refused %s\n", e.what());
        return 0;
    }
    try {
        db->store("task").add(boost::json::object{{"by", "child"}});
        std::printf("committed\n");
    } catch (const DatabaseError& e) {
        std::printf("commit refused\n");
    }
    std::printf(db->sync() ? "synced\n" : "sync refused\n");
    return 0;
}

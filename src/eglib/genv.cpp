// Environment reads under env_lock, the once-computed temporary directory (published with a
// release store and read without a lock afterwards), the working directory and sleeping.
// Both locks use the priority-inheritance protocol like every other mutex of the system.
#include "eglib/genv.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "eglib/gmem.h"
#include "eglib/gstr.h"

namespace {

// Environment reads go through LockGuard, which also creates both mutexes on first use. The first
// request for the temporary directory takes tmp_lock and, inside it, env_lock through
// vorneg_g_getenv, so code holding env_lock must not ask for that directory. The working directory
// and sleep functions take no lock.
pthread_mutex_t env_lock;
pthread_mutex_t tmp_lock;
pthread_once_t locks_once = PTHREAD_ONCE_INIT;
std::atomic<const char *> tmp_dir{nullptr};

void init_priority_inheriting(pthread_mutex_t *mutex) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    if (pthread_mutex_init(mutex, &attr) != 0)
        g_error("%s: pthread_mutex_init failed", __func__);
    pthread_mutexattr_destroy(&attr);
}

void init_locks() {
    init_priority_inheriting(&env_lock);
    init_priority_inheriting(&tmp_lock);
}

class LockGuard {
public:
    explicit LockGuard(pthread_mutex_t *mutex) : mutex_(mutex) {
        // Has to run before the lock call, because the mutexes are unusable until init_locks has
        // set them up.
        pthread_once(&locks_once, init_locks);
        pthread_mutex_lock(mutex_);
    }
    ~LockGuard() { pthread_mutex_unlock(mutex_); }
    LockGuard(const LockGuard &) = delete;
    LockGuard &operator=(const LockGuard &) = delete;

private:
    pthread_mutex_t *mutex_;
};

const char *compute_tmp_dir() {
    for (const char *name : {"TMPDIR", "TMP", "TEMP"}) {
        char *value = vorneg_g_getenv(name);
        if (value)
            return value;
    }
    return vorneg_strdup("/tmp");
}

}  // namespace

char *vorneg_g_getenv(const char *name) {
    LockGuard guard(&env_lock);
    // The copy is made under the lock, because getenv returns a pointer to storage that a later
    // environment change may overwrite.
    return vorneg_strdup(getenv(name));
}

bool vorneg_g_hasenv(const char *name) {
    LockGuard guard(&env_lock);
    return getenv(name) != nullptr;
}

const char *vorneg_g_get_tmp_dir(void) {
    const char *dir = tmp_dir.load(std::memory_order_acquire);
    if (dir)
        return dir;
    LockGuard guard(&tmp_lock);
    // Another thread may have stored the directory while this one waited for the lock. Relaxed
    // order is enough here, since the mutex already orders this read after that store.
    dir = tmp_dir.load(std::memory_order_relaxed);
    if (!dir) {
        dir = compute_tmp_dir();
        tmp_dir.store(dir, std::memory_order_release);
    }
    return dir;
}

char *vorneg_g_get_current_dir(void) {
    size_t size = 32;
    char *buffer = static_cast<char *>(vorneg_malloc(size));
    while (!getcwd(buffer, size)) {
        // ERANGE means the path did not fit: one of 40 characters needs 41 bytes, so it fails at
        // 32 and succeeds at 64.
        if (errno != ERANGE) {
            vorneg_g_free(buffer);
            return vorneg_strdup(".");
        }
        size *= 2;
        buffer = static_cast<char *>(vorneg_realloc(buffer, size));
    }
    return buffer;
}

void vorneg_g_usleep(uint64_t microseconds) {
    struct timespec wanted;
    wanted.tv_sec = time_t(microseconds / 1000000);
    // 1500000 microseconds become 1 second and 500000000 nanoseconds; nanosleep rejects a tv_nsec
    // of a full second or more.
    wanted.tv_nsec = long(microseconds % 1000000) * 1000;
    struct timespec left;
    while (nanosleep(&wanted, &left) == -1 && errno == EINTR)
        wanted = left;
}

// Mutexes and scoped locks that clang's thread-safety analysis understands (-Wthread-safety), and
// the annotations that name what each lock guards. With other compilers the annotations are empty
// and the classes are plain wrappers of the standard mutexes.
//
//   Mutex lock_;                    int count_ PTZ_GUARDED_BY(lock_);
//   void Add() PTZ_REQUIRES(lock_);  { MutexLock lock(lock_); ++count_; }
//
// Thread-safety: as the standard mutexes they wrap.
#pragma once

#include <mutex>

#if defined(__clang__)
#define PTZ_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define PTZ_THREAD_ANNOTATION(x)
#endif

#define PTZ_CAPABILITY(x) PTZ_THREAD_ANNOTATION(capability(x))
#define PTZ_SCOPED_CAPABILITY PTZ_THREAD_ANNOTATION(scoped_lockable)
#define PTZ_GUARDED_BY(x) PTZ_THREAD_ANNOTATION(guarded_by(x))
#define PTZ_PT_GUARDED_BY(x) PTZ_THREAD_ANNOTATION(pt_guarded_by(x))
#define PTZ_REQUIRES(...) PTZ_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define PTZ_ACQUIRE(...) PTZ_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define PTZ_RELEASE(...) PTZ_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define PTZ_TRY_ACQUIRE(...) PTZ_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define PTZ_EXCLUDES(...) PTZ_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define PTZ_RETURN_CAPABILITY(x) PTZ_THREAD_ANNOTATION(lock_returned(x))
#define PTZ_ACQUIRED_AFTER(...) PTZ_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define PTZ_NO_THREAD_SAFETY_ANALYSIS PTZ_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace ptz {

// A std::mutex the analysis can follow.
class PTZ_CAPABILITY("mutex") Mutex {
  public:
    void lock() PTZ_ACQUIRE() { mutex_.lock(); }
    void unlock() PTZ_RELEASE() { mutex_.unlock(); }
    bool try_lock() PTZ_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

  private:
    std::mutex mutex_;
};

// A std::recursive_mutex the analysis can follow (it counts a nested lock as one hold).
class PTZ_CAPABILITY("mutex") RecursiveMutex {
  public:
    void lock() PTZ_ACQUIRE() { mutex_.lock(); }
    void unlock() PTZ_RELEASE() { mutex_.unlock(); }
    bool try_lock() PTZ_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

  private:
    std::recursive_mutex mutex_;
};

// Holds a mutex for its scope.
template <class M>
class PTZ_SCOPED_CAPABILITY ScopedLock {
  public:
    explicit ScopedLock(M& mutex) PTZ_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~ScopedLock() PTZ_RELEASE() { mutex_.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    M& mutex_;
};

using MutexLock = ScopedLock<Mutex>;
using RecursiveMutexLock = ScopedLock<RecursiveMutex>;

}  // namespace ptz

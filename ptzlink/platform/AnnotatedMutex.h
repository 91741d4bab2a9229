// Mutexes and scoped locks that clang's thread-safety analysis understands (-Wthread-safety), and
// the annotations that name what each lock guards. With other compilers the annotations are empty
// and the classes are plain wrappers of the standard mutexes.
//
//   Mutex lock_;                    int count_ PTZ_GUARDED_BY(lock_);
//   void Add() PTZ_REQUIRES(lock_);  { MutexLock lock(lock_); ++count_; }
//
// A thread that waits on a condition holds the Mutex with a UniqueMutexLock and waits on a
// std::condition_variable through it (Wait, WaitUntil): the wait lets the mutex go and takes it
// again before it returns, so to the analysis the mutex is held throughout, and what the waiter
// reads before and after the wait is checked as usual.
//
//   UniqueMutexLock lock(lock_);
//   while (count_ == 0) lock.Wait(changed_);
//
// Thread-safety: as the standard mutexes and locks they wrap.
#pragma once

#include <chrono>
#include <condition_variable>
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
    friend class UniqueMutexLock;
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

// Holds a Mutex for its scope like MutexLock, but may let it go (Unlock) and take it again (Lock)
// within the scope, and waits on a std::condition_variable with it.
class PTZ_SCOPED_CAPABILITY UniqueMutexLock {
  public:
    explicit UniqueMutexLock(Mutex& mutex) PTZ_ACQUIRE(mutex) : lock_(mutex.mutex_) {}
    // Lets the mutex go when it is held.
    ~UniqueMutexLock() PTZ_RELEASE() = default;
    UniqueMutexLock(const UniqueMutexLock&) = delete;
    UniqueMutexLock& operator=(const UniqueMutexLock&) = delete;

    // Takes the mutex again after Unlock.
    void Lock() PTZ_ACQUIRE() { lock_.lock(); }
    // Lets the mutex go before the scope ends.
    void Unlock() PTZ_RELEASE() { lock_.unlock(); }

    // Waits until `condition` is notified (or wakes spuriously), the mutex let go meanwhile; it is
    // held again when the call returns. Requires the mutex held.
    void Wait(std::condition_variable& condition) { condition.wait(lock_); }
    // As Wait, and returns at the latest at `deadline`: false when the deadline has passed.
    template <class Clock, class Duration>
    bool WaitUntil(std::condition_variable& condition,
                   const std::chrono::time_point<Clock, Duration>& deadline) {
        return condition.wait_until(lock_, deadline) == std::cv_status::no_timeout;
    }

  private:
    std::unique_lock<std::mutex> lock_;
};
using RecursiveMutexLock = ScopedLock<RecursiveMutex>;

}  // namespace ptz

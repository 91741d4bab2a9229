/*
 * Fans one link out to several cameras: a single thread receives on the shared link and copies
 * what arrives into the inbox of every open member, while the members' replies collect in an
 * outbox that the same thread sends. The state sits in Shared, which the bus and its member links
 * own jointly, so a member link can outlive the bus. Destruction stops and joins the thread before
 * the shared link closes.
 */
#include "ptzlink/tools/camsim/CameraBus.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace camsim {

struct CameraBus::Shared {
    std::unique_ptr<CameraLink> link;  // used by the bus's thread only, once it runs
    std::string address;
    bool open = false;

    std::mutex mutex;  // guards everything below
    std::condition_variable arrived;
    bool stop = false;
    struct Member {
        bool open = false;
        std::deque<Arrival> inbox;
    };
    std::vector<std::shared_ptr<Member>> members;
    std::deque<std::pair<Bytes, uint64_t>> outbox;
    std::thread thread;

    // The mutex is released while sending and receiving, so members can queue replies and read
    // their inboxes meanwhile. A reply queued just after the swap goes out in the next round, once
    // the 2 ms Receive wait is over.
    void Run() {
        std::vector<Arrival> arrivals;
        for (;;) {
            std::deque<std::pair<Bytes, uint64_t>> sending;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) return;
                sending.swap(outbox);
            }
            for (auto& [bytes, tag] : sending) link->Send(bytes, tag);
            arrivals.clear();
            link->Receive(2, &arrivals);
            if (arrivals.empty()) continue;
            std::lock_guard<std::mutex> lock(mutex);
            // Every open member gets its own copy with the tag unchanged, so that a reply finds
            // the sender; a closed member hears nothing.
            for (const auto& member : members)
                if (member->open)
                    for (const Arrival& a : arrivals) member->inbox.push_back(a);
            arrived.notify_all();
        }
    }
};

namespace {

class MemberLink : public CameraLink {
  public:
    MemberLink(std::shared_ptr<CameraBus::Shared> shared, std::shared_ptr<CameraBus::Shared::Member> member)
        : shared_(std::move(shared)), member_(std::move(member)) {}

    bool Open() override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (!shared_->open || shared_->stop) return false;
        member_->open = true;
        member_->inbox.clear();
        return true;
    }
    void Close() override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        member_->open = false;
        member_->inbox.clear();
    }
    bool IsOpen() const override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        return member_->open;
    }
    std::string Address() const override { return shared_->address; }
    void Receive(int waitMs, std::vector<Arrival>* arrivals) override {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        // All members share one condition variable, so each wakes on any arrival and checks its
        // own inbox. Stop ends the wait early.
        shared_->arrived.wait_for(lock, std::chrono::milliseconds(waitMs),
                                  [&] { return !member_->inbox.empty() || shared_->stop; });
        while (!member_->inbox.empty()) {
            arrivals->push_back(std::move(member_->inbox.front()));
            member_->inbox.pop_front();
        }
    }
    void Send(const Bytes& bytes, uint64_t tag) override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (member_->open && !shared_->stop) shared_->outbox.emplace_back(bytes, tag);
    }

  private:
    std::shared_ptr<CameraBus::Shared> shared_;
    std::shared_ptr<CameraBus::Shared::Member> member_;
};

}  // namespace

CameraBus::CameraBus(std::unique_ptr<CameraLink> link) : shared_(std::make_shared<Shared>()) {
    shared_->link = std::move(link);
    shared_->open = shared_->link && shared_->link->Open();
    if (!shared_->open) return;
    shared_->address = shared_->link->Address();
    // The raw pointer suffices because the destructor joins the thread before the bus gives up its
    // share of Shared.
    shared_->thread = std::thread([shared = shared_.get()] { shared->Run(); });
}

CameraBus::~CameraBus() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->arrived.notify_all();
    }
    // Run uses the link without the mutex, so the thread must have ended before Close. After a
    // failed open there is no thread to join.
    if (shared_->thread.joinable()) shared_->thread.join();
    if (shared_->open) shared_->link->Close();
}

bool CameraBus::IsOpen() const {
    return shared_->open;
}

std::string CameraBus::Address() const {
    return shared_->address;
}

std::unique_ptr<CameraLink> CameraBus::Join() {
    auto member = std::make_shared<Shared::Member>();
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->members.push_back(member);
    }
    return std::make_unique<MemberLink>(shared_, std::move(member));
}

}  // namespace camsim

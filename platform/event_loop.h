#pragma once

#include <cstdint>
#include <functional>
#include <system_error>

#include "platform/socket_handle.h"

// Timers and socket notifications, always delivered on the thread that runs the loop, so that
// whatever they call needs no lock and can never run at the same time as its owner's own work.

using TimerId = std::uint32_t;
inline constexpr TimerId NO_TIMER = 0;

enum class TimerKind : std::uint8_t { OneShot, Periodic };

// What a timer calls when it is due. A capture of one pointer, as an owner's [this], fits the
// function's own room: setting a timer then allocates nothing.
using TimerProc = std::function<void()>;

using WakeId = std::uint32_t;
inline constexpr WakeId NO_WAKE = 0;

// What a wake calls on the loop's thread.
using WakeProc = std::function<void()>;

// Receives the notifications of a watched socket.
class ISocketOwner {
public:
    // The socket has a datagram to read, or had one that another read took meanwhile.
    virtual void OnSocketReadable() = 0;

protected:
    ~ISocketOwner() = default;
};

class IEventLoop {
public:
    virtual ~IEventLoop() = default;

    // Calls fnProc once after uDelayMs (OneShot), or every uDelayMs until killed (Periodic: each
    // next deadline is the previous deadline plus the period, not the time the callback ran).
    // Timers due at the same moment fire in the order they were set. Returns a non-zero id that
    // this loop never hands out again.
    virtual TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) = 0;

    // Once this returns the timer never fires again, also when called from inside a callback.
    // An id that is unknown, already killed or of a one-shot timer that has fired is ignored.
    virtual void KillTimer(TimerId uTimerId) = 0;

    // From now on pOwner->OnSocketReadable() is called whenever hSocket has a datagram to read. A
    // null owner receives nothing, so the socket is not watched at all. Returns false when the
    // socket cannot be watched.
    virtual bool WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) = 0;

    // No notification of hSocket is delivered after this returns, even one already pending; call
    // it before closing the socket, so that a new socket that reuses the number is not confused
    // with the old one.
    virtual void UnwatchSocket(SocketHandle hSocket) = 0;

    // Loop time in milliseconds since the loop was made.
    virtual std::uint64_t NowMs() const = 0;

    // Makes fnProc something that Wake can ask for. Returns NO_WAKE, with the reason in error, when
    // the loop cannot be woken from outside (out of descriptors, say).
    virtual WakeId AddWake(WakeProc fnProc, std::error_code& error) = 0;

    // Once this returns the proc is never called again, even when a wake was already asked for.
    // Nobody may call Wake with the id any more.
    virtual void RemoveWake(WakeId uWakeId) = 0;

    // From any thread, also from a signal handler: the loop runs the proc of uWakeId on its own
    // thread when it next turns. Wakes asked for again before the proc runs call it once.
    virtual void Wake(WakeId uWakeId) = 0;

    // Work under way on another thread will ask for uWakeId when it is done; the next run of the
    // proc, or RemoveWake, ends the wait. A loop that keeps time of its own (virtual time) lets
    // none pass meanwhile and does not take the quiet for the end of all work. A loop on real time
    // has nothing to do for it, which is what this does unless a loop says otherwise.
    virtual void ExpectWake(WakeId /*uWakeId*/) {}
};

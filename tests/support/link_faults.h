#pragma once

#include <climits>
#include <cstdint>
#include <random>

// Which way a datagram crosses a lossy link.
enum class LinkDirection : std::uint8_t { ToServer, ToClient };

// How badly a lossy link treats the datagrams of each direction. A rate is the chance, from 0 to
// 1, that a datagram meets that fault, drawn afresh for each datagram.
struct CLinkRates {
    double dDrop = 0;       // it is lost
    double dDuplicate = 0;  // it arrives twice
    double dReorder = 0;    // it is held back until the next one of its direction has gone by
    double dDelay = 0;      // it is held back for a while
    // A delayed datagram is held from 1 ms to this long; a reordered one no longer than this when
    // nothing else comes by.
    std::uint32_t uDelayMs = 0;
    // No more than this many datagrams in a row are lost in one direction.
    unsigned nMaxDropRun = UINT_MAX;
    // Every datagram that is not lost takes this long to cross, in either direction, on top of any
    // hold above; datagrams of equal hold arrive in the order they were sent, as over a long line.
    std::uint32_t uLatencyMs = 0;
};

enum class LinkHold : std::uint8_t { None, Delay, Reorder };

// What becomes of one datagram.
struct CLinkFate {
    bool bDrop = false;
    bool bDuplicate = false;
    LinkHold eHold = LinkHold::None;
    std::uint32_t uHoldMs = 0;
};

// Draws the fate of each datagram from a generator seeded once, so that a seed replays the same
// faults for the same traffic.
class CLinkFaults {
public:
    CLinkFaults(const CLinkRates& rates, std::uint32_t uSeed);

    CLinkFate Next(LinkDirection eDirection);
    const CLinkRates& Rates() const { return m_rates; }

private:
    bool Chance(double dRate);

    CLinkRates m_rates;
    std::mt19937 m_random;
    // Datagrams lost in a row so far, for each direction.
    unsigned m_nDropRun[2] = {0, 0};
};

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <ctime>

// The longest time between two turns of the Qt loop that a 5 ms timer saw, and the CPU time that
// the loop's thread used in it: a gap mostly without CPU is the machine's, one full of it the
// window's. Shared by the fleet window's benchmarks.
class CLoopGaps {
public:
    static constexpr int TICK_MS = 5;

    // Starts the timer, or begins a new measurement when it runs already.
    void Start() {
        if (!m_timer.isActive()) {
            m_timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&m_timer, &QTimer::timeout, [this] { Turn(); });
            m_timer.start(TICK_MS);
        }
        m_clock.start();
        m_nCpuNs = ThreadCpuNs();
        m_nLongestNs = 0;
        m_nLongestCpuNs = 0;
    }
    qint64 LongestGapMs() const { return m_nLongestNs / 1000000; }
    qint64 CpuInLongestGapMs() const { return m_nLongestCpuNs / 1000000; }

    // The CPU time that this thread has used, in nanoseconds.
    static qint64 ThreadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

private:
    void Turn() {
        const qint64 nGapNs = m_clock.nsecsElapsed();
        const qint64 nCpuNs = ThreadCpuNs();
        m_clock.restart();
        if (nGapNs > m_nLongestNs) {
            m_nLongestNs = nGapNs;
            m_nLongestCpuNs = nCpuNs - m_nCpuNs;
        }
        m_nCpuNs = nCpuNs;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nCpuNs = 0;
    qint64 m_nLongestNs = 0;
    qint64 m_nLongestCpuNs = 0;
};

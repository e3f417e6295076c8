#include "platform/wake_slots.h"

#include <utility>

WakeId CWakeSlots::Add(WakeProc fnProc) {
    for (std::size_t i = 0; i < CAPACITY; ++i) {
        CSlot& slot = m_aSlots[i];
        if (!slot.fnProc) {
            slot.bAsked.store(false);
            slot.fnProc = std::move(fnProc);
            ++m_uCount;
            return static_cast<WakeId>(i + 1);
        }
    }
    return NO_WAKE;
}

void CWakeSlots::Remove(WakeId uWakeId) {
    if (uWakeId == NO_WAKE || uWakeId > CAPACITY || !m_aSlots[uWakeId - 1].fnProc) {
        return;
    }
    CSlot& slot = m_aSlots[uWakeId - 1];
    slot.fnProc = nullptr;
    slot.bAsked.store(false);
    EndExpectation(slot);
    --m_uCount;
}

void CWakeSlots::Expect(WakeId uWakeId) {
    if (uWakeId == NO_WAKE || uWakeId > CAPACITY || !m_aSlots[uWakeId - 1].fnProc ||
        m_aSlots[uWakeId - 1].bExpected) {
        return;
    }
    m_aSlots[uWakeId - 1].bExpected = true;
    ++m_uExpected;
}

void CWakeSlots::EndExpectation(CSlot& slot) {
    if (slot.bExpected) {
        slot.bExpected = false;
        --m_uExpected;
    }
}

void CWakeSlots::Ask(WakeId uWakeId) {
    if (uWakeId == NO_WAKE || uWakeId > CAPACITY) {
        return;
    }
    m_aSlots[uWakeId - 1].bAsked.store(true);
    m_bAnyAsked.store(true);
}

// The flag of the whole table is cleared before the slots are read, so that a wake asked for
// while they are read is seen at the next call at the latest. Each proc runs as a copy, since it
// may remove its own wake.
bool CWakeSlots::RunAsked() {
    if (!m_bAnyAsked.load() || !m_bAnyAsked.exchange(false)) {
        return false;
    }
    bool bRan = false;
    for (CSlot& slot : m_aSlots) {
        if (slot.bAsked.exchange(false) && slot.fnProc) {
            bRan = true;
            EndExpectation(slot);
            const WakeProc fnProc = slot.fnProc;
            fnProc();
        }
    }
    return bRan;
}

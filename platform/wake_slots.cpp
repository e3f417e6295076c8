#include "platform/wake_slots.h"

WakeId CWakeSlots::Add(WakeProc pfnProc, std::uintptr_t dwUser) {
    for (std::size_t i = 0; i < CAPACITY; ++i) {
        CSlot& slot = m_aSlots[i];
        if (slot.pfnProc == nullptr) {
            slot.bAsked.store(false);
            slot.pfnProc = pfnProc;
            slot.dwUser = dwUser;
            ++m_uCount;
            return static_cast<WakeId>(i + 1);
        }
    }
    return NO_WAKE;
}

void CWakeSlots::Remove(WakeId uWakeId) {
    if (uWakeId == NO_WAKE || uWakeId > CAPACITY || m_aSlots[uWakeId - 1].pfnProc == nullptr) {
        return;
    }
    CSlot& slot = m_aSlots[uWakeId - 1];
    slot.pfnProc = nullptr;
    slot.bAsked.store(false);
    EndExpectation(slot);
    --m_uCount;
}

void CWakeSlots::Expect(WakeId uWakeId) {
    if (uWakeId == NO_WAKE || uWakeId > CAPACITY || m_aSlots[uWakeId - 1].pfnProc == nullptr ||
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
// while they are read is seen at the next call at the latest.
bool CWakeSlots::RunAsked() {
    if (!m_bAnyAsked.load() || !m_bAnyAsked.exchange(false)) {
        return false;
    }
    bool bRan = false;
    for (CSlot& slot : m_aSlots) {
        if (slot.bAsked.exchange(false) && slot.pfnProc != nullptr) {
            bRan = true;
            EndExpectation(slot);
            slot.pfnProc(slot.dwUser);
        }
    }
    return bRan;
}

#pragma once

#include <utility>

#include "app/qt/qt_event_loop.h"
#include "app/qt/template_dialog.h"

// The loop of a dialog's engine, a base of its own so that it is made before the dialog's logic
// and outlives it.
class CQtDialogLoop {
protected:
    CQtEventLoop m_qtLoop;
};

// The dialog whose logic is TLogic, as a Qt window built from TLogic::Template(): one object that
// is both, as a classic dialog class is. The constructor's arguments go to TLogic after the host
// and the loop; the logic initialises once every control exists.
template <class TLogic>
class CQtDialog final : private CQtDialogLoop, public CTemplateDialog, public TLogic {
public:
    template <class... TArgs>
    explicit CQtDialog(TArgs&&... args)
        : CTemplateDialog(TLogic::Template()),
          TLogic(static_cast<CTemplateDialog&>(*this), m_qtLoop, std::forward<TArgs>(args)...) {
        Attach(*this);
        TLogic::OnInitDialog();
    }

    // No event reaches the logic while its members go.
    ~CQtDialog() override { Detach(); }
};

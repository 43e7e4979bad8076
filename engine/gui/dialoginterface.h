// What a screen keeps in its list of open dialogs (popups, event windows):
// it updates each once per frame and deletes the ones that say they are
// finished.
//
// Main thread only.
#pragma once

class CDialogInterface
{
public:
    CDialogInterface() = default;
    virtual ~CDialogInterface() = default;

    CDialogInterface(const CDialogInterface&) = delete;
    CDialogInterface& operator=(const CDialogInterface&) = delete;

    // Once per frame; false when the dialog is finished and may go.
    virtual bool Update() = 0;
};

// What holders of device resources that a reset loses implement: they are
// told before the device is reset, to release those resources, and after a
// successful reset, to make them again. They register with
// CGraphics::AddDeviceListener and must accept being told of a loss twice in
// a row (a reset that fails is tried again on a later frame).
#pragma once

class CDeviceListener
{
public:
    virtual ~CDeviceListener() = default;

    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

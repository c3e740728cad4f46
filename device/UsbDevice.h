#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

// The device instance of the bulk-pipe layer: finds and opens the unit and
// reports its arrival and removal. Events arrive on the GUI thread.
class UsbDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~UsbDevice() override = default;

    virtual int CountUnits(const QString &interfaceGuid) = 0;
    virtual uint32_t OpenUnit(int unit) = 0;
    virtual void CloseUnit() = 0;
    virtual uint32_t DeclareInterface(int interface, int alternate, int transferSize) = 0;
    virtual uint32_t ApplyConfiguration(int configuration) = 0;
    virtual void ClearInterfaces() = 0;
    virtual uint32_t PrepareNotify(const QString &interfaceGuid) = 0;
    virtual uint32_t EnableNotify(const QString &interfaceGuid) = 0;
    virtual QString StatusText(uint32_t status) const;

    // Why the layer could not reach the USB bus at all (empty when it can);
    // shown in the debug window at start.
    virtual QString diagnostic() const { return QString(); }
    // Bus place ("1-2") of the open unit; empty when none is open.
    virtual QString place() const { return QString(); }

Q_SIGNALS:
    void PnPAddNotification();
    void PnPRemoveNotification();
};

#pragma once

#include <QList>
#include <QString>

// The serial ports of the workstation, named the Windows way: COM n is the device file that the devices settings
// file maps it to (group "ports", key "COMn"; "others=none" there means an unmapped port does not exist), else
// /dev/ttyS(n-1).
QString com_port_device(int number);

// The numbers from 1 to 32 of the ports that exist and that no other program holds: each is opened for reading
// and writing, without becoming the controlling terminal, exclusively, and closed again.
QList<int> scan_com_ports();

# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The password-protected .ods of make-fixtures, saved by LibreOffice through its UNO bridge
# (Debian's python3-uno) from a table it opens: SOURCE HERE, with soffice listening on port 2002.
import sys
import time
from pathlib import Path

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


source, here = Path(sys.argv[1]), Path(sys.argv[2])
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
for attempt in range(120):
    try:
        context = resolver.resolve('uno:socket,host=localhost,port=2002;urp;StarOffice.ComponentContext')
        break
    except Exception:
        time.sleep(1)
desktop = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', context)
document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(str(source.resolve())), '_blank', 0,
                                        (prop('Hidden', True),))
document.storeToURL(uno.systemPathToFileUrl(str((here / 'protected.ods').resolve())),
                    (prop('FilterName', 'calc8'), prop('Password', 'knob')))
document.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the bridge goes down with the office

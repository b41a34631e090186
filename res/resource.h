// Resource ids of Pellowdraxim.exe, shared by the resource script and the
// program. The numbers are fixed: the icon groups and dialog templates are
// looked up by these values.
#ifndef PELLOWDRAXIM_RESOURCE_H
#define PELLOWDRAXIM_RESOURCE_H

// Icon groups: the tray icon while a connection is up (also the window
// class icon) and while there is none.
#define IDI_ONLINE 128
#define IDI_OFFLINE 133

// Dialog templates: About box, connection and watch-time settings, launch
// list, entry picker.
#define IDD_ABOUTBOX 100
#define IDD_SCHEDULE 130
#define IDD_LAUNCHLIST 132
#define IDD_PICKENTRY 135

#endif

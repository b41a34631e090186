// Resource ids of Pellowdraxim.exe, shared by the resource script and the
// program. The numbers are fixed: the icon groups, dialog templates and
// controls are looked up by these values.
#ifndef PELLOWDRAXIM_RESOURCE_H
#define PELLOWDRAXIM_RESOURCE_H

// Icon groups: the tray icon while a connection is up (also the window
// class icon and the About box's icon) and while there is none.
#define IDI_ONLINE 128
#define IDI_OFFLINE 133

// Dialog templates: About box, connection and watch-time settings, launch
// list, entry picker.
#define IDD_ABOUTBOX 100
#define IDD_SCHEDULE 130
#define IDD_LAUNCHLIST 132
#define IDD_PICKENTRY 135
// Call history, and the tariff rules and budget it opens.
#define IDD_HISTORY 140
#define IDD_TARIFF 141

// The About box's banner picture, and the same drawn at twice its size for
// displays above 100 %.
#define IDB_BANNER 200
#define IDB_BANNER_2X 201

// Controls without an id of their own (labels, group boxes, the icon).
#define IDC_STATIC (-1)

// Settings dialog (IDD_SCHEDULE).
#define IDC_STARTHOUR 1000
#define IDC_ENDHOUR 1001
#define IDC_ENDMIN 1002
#define IDC_STARTMIN 1003
#define IDC_SOUND 1005
#define IDC_SOUND_BROWSE 1006
#define IDC_SOUND_PLAY 1007
#define IDC_SOUNDEND 1008
#define IDC_SOUNDEND_BROWSE 1009
#define IDC_SOUNDEND_PLAY 1010
#define IDC_ENTRYLIST 1022
#define IDC_SOUND_CLEAR 1025
#define IDC_SHUTDOWN 1026
#define IDC_SOUNDEND_CLEAR 1027
#define IDC_REDIAL 1028
#define IDC_PHONENUMBER 1029
#define IDC_RECOUNT 1030
#define IDC_PARUSU 1031

// Launch-list dialog (IDD_LAUNCHLIST): slot k's box, browse and clear
// buttons. The numbers are not in runs, so each stands here once and the
// program reaches them through a table.
#define IDC_SLOT1 1008
#define IDC_SLOT2 1011
#define IDC_SLOT3 1012
#define IDC_SLOT4 1013
#define IDC_SLOT5 1014
#define IDC_SLOT6 1015
#define IDC_SLOT7 1016
#define IDC_SLOT8 1017
#define IDC_SLOT9 1018
#define IDC_SLOT10 1019
#define IDC_SLOT1_BROWSE 1009
#define IDC_SLOT2_BROWSE 1021
#define IDC_SLOT3_BROWSE 1022
#define IDC_SLOT4_BROWSE 1023
#define IDC_SLOT5_BROWSE 1024
#define IDC_SLOT6_BROWSE 1025
#define IDC_SLOT7_BROWSE 1026
#define IDC_SLOT8_BROWSE 1027
#define IDC_SLOT9_BROWSE 1028
#define IDC_SLOT10_BROWSE 1029
#define IDC_SLOT1_CLEAR 1010
#define IDC_SLOT2_CLEAR 1030
#define IDC_SLOT3_CLEAR 1031
#define IDC_SLOT4_CLEAR 1032
#define IDC_SLOT5_CLEAR 1033
#define IDC_SLOT6_CLEAR 1034
#define IDC_SLOT7_CLEAR 1035
#define IDC_SLOT8_CLEAR 1036
#define IDC_SLOT9_CLEAR 1037
#define IDC_SLOT10_CLEAR 1038
#define IDC_INTERVAL 1020

// Entry picker (IDD_PICKENTRY) uses IDC_ENTRYLIST. About box: the banner.
#define IDC_BANNER 1033

// History dialog (IDD_HISTORY). Its close button is IDCANCEL.
#define IDC_HIST_PREV 1100
#define IDC_HIST_NEXT 1101
#define IDC_HIST_MONTH 1102
#define IDC_HIST_LIST 1103
#define IDC_HIST_TOTALS 1104
#define IDC_HIST_PROJECTION 1105
#define IDC_HIST_BUDGET 1106
#define IDC_HIST_TARIFF 1107
#define IDC_HIST_OPENCSV 1108
#define IDC_HIST_UNREADABLE 1109
#define IDC_HIST_UNSAVED 1130

// Tariff and budget dialog (IDD_TARIFF): rule k's box is IDC_RULE1 + k - 1.
#define IDC_RULE1 1110
#define IDC_RULE2 1111
#define IDC_RULE3 1112
#define IDC_RULE4 1113
#define IDC_RULE5 1114
#define IDC_RULE6 1115
#define IDC_RULE7 1116
#define IDC_RULE8 1117
#define IDC_RULE9 1118
#define IDC_RULE10 1119
#define IDC_BUDGET_MONTH 1120
#define IDC_BUDGET_ACTION 1121

#endif

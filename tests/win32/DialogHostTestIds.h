// Ids of the small dialog the host's test runs, shared with its template.
#ifndef PELLOW_DIALOG_HOST_TEST_IDS_H
#define PELLOW_DIALOG_HOST_TEST_IDS_H

#define IDD_HOSTTEST 500
#define IDC_HT_NAME 1001
#define IDC_HT_NUMBER 1002
#define IDC_HT_FLAG 1003
#define IDC_HT_LIST 1004
#define IDC_HT_ROWS 1005

#endif

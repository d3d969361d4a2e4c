// Numbers of the program's resources, shared by the resource script and the code.
// Plain macros so that the resource compiler reads this file too.
#pragma once

// Document template resources: menu, toolbar, accelerators, icon and document string.
#define IDR_MAINFRAME 128
#define IDR_BUSY_ANIMATION 136  // resource type "AVI"

// The toolbar's button list is stored as a resource of this numeric type:
// WORD version (1), WORD button width, WORD button height, WORD item count,
// then one WORD command id per item, 0 standing for a separator. The button
// images lie side by side, in item order without the separators, in BITMAP 128;
// the colour RGB(192,192,192) in it is the button face.
#define RT_TOOLBAR_DATA 241
#define TOOLBAR_DATA_VERSION 1
#define ID_SEPARATOR 0

// Controls that code never reaches (labels, the about box's icon and text).
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_PROGRESS 102
#define IDD_ENCRYPT_KEY 130
#define IDD_DECRYPT_KEY 131
#define IDD_RESULT 132
#define IDD_SEARCH 134
#define IDD_WELCOME 136
#define IDD_README 137

// Encryption-key dialog (130).
#define IDC_KEY_EDIT 1000
#define IDC_KEY_CONFIRM_EDIT 1001
#define IDC_KEY_LABEL 1003
#define IDC_KEY_CONFIRM_LABEL 1004
#define IDC_KEY_NOTE_TITLE 1025
#define IDC_KEY_NOTE_1 1026
#define IDC_KEY_NOTE_2 1027
#define IDC_KEY_NOTE_3 1028
#define IDC_GATHER_CHECK 1031
#define IDC_SEALED_CHECK 1032

// Decryption-key dialog (131).
#define IDC_KEY2_PROMPT 1005
#define IDC_KEY2_EDIT 1006
#define IDC_KEY2_SAME_KEY_CHECK 1027
#define IDC_KEY2_TARGET 1028

// Progress dialog (102).
#define IDC_PROGRESS_BAR 1003
#define IDC_PROGRESS_PERCENT 1004
#define IDC_PROGRESS_LINE1 1005
#define IDC_PROGRESS_LINE2 1008
#define IDC_PROGRESS_LINE3 1009
#define IDC_PROGRESS_LINE4 1010

// Result dialog (132).
#define IDC_RESULT_TEXT 1007

// Searching dialog (134).
#define IDC_SEARCH_ANIMATION 1021
#define IDC_SEARCH_STATUS 1022

// Welcome dialog (136).
#define IDC_WELCOME_SHORTCUT 1024
#define IDC_WELCOME_THANKS 1025
#define IDC_WELCOME_NOTE 1028
#define IDC_WELCOME_README 1029
#define IDC_WELCOME_SEND_TO 1032

// Read-me viewer (137).
#define IDC_README_TEXT 1030

// Commands.
#define ID_FILE_ENCRYPT 32771
#define ID_FILE_DECRYPT 32772
#define ID_LIST_CLEAR 32776
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_SAVE 57603
#define ID_FILE_MRU_FILE1 57616
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_UNDO 57643
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

// Strings.
#define IDS_PROGRESS_CAPTION 103  // default caption of the progress dialog
#define IDS_APP_TITLE 57344       // "Vornakel"
#define IDS_IDLE_MESSAGE 57345    // idle status text
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_SCRL 59139
#define ID_INDICATOR_KANA 59142

// Child-window ids of the frame's bars.
#define IDW_TOOLBAR 59392
#define IDW_STATUS_BAR 59393

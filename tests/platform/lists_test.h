// Ids of the list box and combo box tests' dialogs (lists_test.rc).
#pragma once

#define IDD_LISTS 150
#define IDC_FREQUENCY 210
#define IDC_DAYS 211
#define IDD_TYPED_LISTS 151
#define IDC_PLACE 212
#define IDC_NOTE 213

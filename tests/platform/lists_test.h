// Ids of the list box and combo box tests' dialog (lists_test.rc).
#pragma once

#define IDD_LISTS 150
#define IDC_FREQUENCY 210
#define IDC_DAYS 211

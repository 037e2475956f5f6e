#pragma once

class QWidget;

// Every caption of the window shows whole: check boxes and buttons are as wide as their text and box need, labels
// stand clear of their fields (left of them, or above them when labelsAbove), of the pictures and of each other, and
// everything lies inside the window.
void verifyCaptionsShowWhole(QWidget& window, bool labelsAbove = false);

// Precompiled header of the GUI libraries and their tests: the widget classes most forms use.
// Not the whole widgets module: its every header made each unit pay seconds for templates of
// classes it never used. A unit using another widget class includes that class itself.
#pragma once
#include "pch_core.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

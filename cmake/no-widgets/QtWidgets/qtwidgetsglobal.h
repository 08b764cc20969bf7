// Stands in front of Qt's own header of this name for the GUI-free code. Every Qt Widgets header
// (QWidget, QDialog, QtWidgets/QLabel, QtCharts and the web engine's widgets through them)
// includes <QtWidgets/qtwidgetsglobal.h> first, so reaching any of them ends the compile here.
#error "tessaly_base must not include Qt Widgets headers: widgets belong in src/gui"

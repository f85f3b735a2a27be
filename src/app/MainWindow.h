#pragma once
#include <QMainWindow>
class TAppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TAppForm(QWidget *parent = nullptr) : QMainWindow(parent) {}
};

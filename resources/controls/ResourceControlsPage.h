#pragma once

#include <QWidget>

class EditorModel;

// The Resource Controls page: four threshold boxes and one set of action controls that
// edits the actions of the threshold whose page is current.
class ResourceControlsPage : public QWidget
{
    Q_OBJECT
public:
    ResourceControlsPage(EditorModel &model, QWidget *parent = nullptr);

    // Controls from the model (after loading or defaults), threshold #1 current.
    void showPolicy();
    // The controls of the current threshold into the model.
    void savePolicy();
    // The validation run when the page is entered.
    void enterPage();

signals:
    void thresholdsChanged(bool valid);

private:
    EditorModel &m_model;
};

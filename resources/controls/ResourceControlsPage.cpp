#include "resources/controls/ResourceControlsPage.h"

#include "resources/editor/EditorModel.h"

ResourceControlsPage::ResourceControlsPage(EditorModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("ResourceControlsTabSheet"));
}

void ResourceControlsPage::showPolicy()
{
}

void ResourceControlsPage::savePolicy()
{
}

void ResourceControlsPage::enterPage()
{
}

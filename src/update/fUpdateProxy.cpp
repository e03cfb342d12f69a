#include "update/fUpdateProxy.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include "support/FileUtils.h"
#include "update/SettingsText.h"
#include "update/fUpdateStart.h"
#include "update/fWebUpdateForm.h"

namespace scalora {

namespace {

constexpr int kDefaultPort = 8080;

// Settings file "Quillmere/Renovix", positioned in its proxy group.
class TProxySettings : public QSettings {
 public:
  TProxySettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, "Quillmere", "Renovix") {
    beginGroup("ProxySettings");
  }
};


}  // namespace

TUpdateProxyForm::TUpdateProxyForm(TWebUpdateForm& form)
    : TUpdatePage(form), direct_(new QRadioButton(this)), useProxy_(new QRadioButton(this)) {
  direct_->setObjectName("DirectRadio");
  useProxy_->setObjectName("ProxyRadio");
  GroupLayout()->addWidget(direct_);
  GroupLayout()->addWidget(useProxy_);
  server_ = AddField("ServerEdit", serverLabel_);
  port_ = AddField("PortEdit", portLabel_);
  user_ = AddField("UserEdit", userLabel_);
  password_ = AddField("PasswordEdit", passwordLabel_);
  password_->setEchoMode(QLineEdit::Password);
  sessionOnly_ = AddLabel("SessionOnlyNote");
  sessionOnly_->hide();
  save_ = AddButton("SaveButton");
  cancel_ = AddButton("CancelButton");
  connect(direct_, &QRadioButton::clicked, this, &TUpdateProxyForm::UpdateEnabled);
  connect(useProxy_, &QRadioButton::clicked, this, &TUpdateProxyForm::UpdateEnabled);
  connect(save_, &QPushButton::clicked, this, &TUpdateProxyForm::SaveAndContinue);
  connect(cancel_, &QPushButton::clicked, this, &TUpdateProxyForm::CancelEdits);
  Retranslate();
  UpdateEnabled();
}

QLineEdit* TUpdateProxyForm::AddField(const char* objectName, QLabel*& label) {
  if (!fields_) {
    fields_ = new QFormLayout;
    GroupLayout()->addLayout(fields_);
  }
  label = new QLabel(this);
  label->setObjectName(QString(objectName).replace("Edit", "Label"));
  auto* field = new QLineEdit(this);
  field->setObjectName(objectName);
  label->setBuddy(field);
  fields_->addRow(label, field);
  return field;
}

void TUpdateProxyForm::Retranslate() {
  direct_->setText(tr("Use direct connection"));
  useProxy_->setText(tr("Use proxy settings"));
  const std::pair<QLabel*, QString> captions[] = {{serverLabel_, tr("Proxy Server :")},
                                                  {portLabel_, tr("Port :")},
                                                  {userLabel_, tr("Proxy User ID :")},
                                                  {passwordLabel_, tr("Proxy Password :")}};
  for (const auto& [label, caption] : captions) {
    label->setText(caption);
    label->buddy()->setAccessibleName(caption);
  }
  sessionOnly_->setText(tr("No keyring is available: the password is kept for this session only."));
  SetCaption(save_, tr("Save and continue"));
  SetCaption(cancel_, tr("Cancel"));
}

void TUpdateProxyForm::UpdateEnabled() {
  const bool on = useProxy_->isChecked();
  for (QWidget* widget : std::initializer_list<QWidget*>{serverLabel_, portLabel_, userLabel_, passwordLabel_, server_,
                                                         port_, user_, password_})
    widget->setEnabled(on);
}

void TUpdateProxyForm::ShowProxy(const TProxyData& proxy) {
  server_->setText(QString::fromStdString(proxy.Server));
  port_->setText(QString::number(proxy.Port));
  user_->setText(QString::fromStdString(proxy.UserName));
  password_->setText(QString::fromStdString(proxy.Password));
  useProxy_->setChecked(proxy.Enabled);
  direct_->setChecked(!proxy.Enabled);
  UpdateEnabled();
}

void TUpdateProxyForm::LoadSettings() {
  TProxySettings settings;
  TProxyData proxy;
  proxy.Server = settings.value("Server").toString().toStdString();
  proxy.UserName = settings.value("UserName").toString().toStdString();
  proxy.Password = passwords_.Load(settings).toStdString();
  proxy.Port = settings.value("Port", kDefaultPort).toInt();
  proxy.Enabled = ReadBool(settings, "Enabled", false);
  ShowProxy(proxy);
  sessionOnly_->setVisible(passwords_.SessionOnly());
  Apply();
}

void TUpdateProxyForm::Apply() {
  TProxyData proxy;
  proxy.Server = server_->text().toStdString();
  proxy.UserName = user_->text().toStdString();
  proxy.Password = password_->text().toStdString();
  proxy.Port = ParseDigits(port_->text().toStdString());
  proxy.Enabled = useProxy_->isChecked();
  Form().ApplyProxy(proxy);
}

void TUpdateProxyForm::SaveAndContinue() {
  Apply();
  const TProxyData& proxy = Form().AppliedProxy();
  TProxySettings settings;
  settings.setValue("Server", QString::fromStdString(proxy.Server));
  settings.setValue("UserName", QString::fromStdString(proxy.UserName));
  settings.setValue("Port", proxy.Port);
  settings.setValue("Enabled", BoolText(proxy.Enabled));
  settings.remove("Password");  // a plain value never outlives a save
  settings.sync();
  passwords_.Save(QString::fromStdString(proxy.Password));
  sessionOnly_->setVisible(passwords_.SessionOnly());
  Form().ShowPage(Form().StartPage());
}

void TUpdateProxyForm::CancelEdits() {
  ShowProxy(Form().AppliedProxy());
  Form().ShowPage(Form().StartPage());
}

}  // namespace scalora

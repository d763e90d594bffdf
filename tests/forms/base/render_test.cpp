// Renders a list form and a record edit form offscreen to PNG (in the build
// folder) so that they can be looked at; checks the frame is drawn.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "tests/forms/base/entidades.h"

namespace orvex::testing_forms {
namespace {

std::filesystem::path OutDir() {
  const char* bin = std::getenv("ORVEX_BINARY_DIR");
  return bin ? std::filesystem::path(bin) : std::filesystem::current_path();
}

QImage Render(TForm& form, const std::string& file) {
  QWidget* w = form.Widget();
  w->show();  // offscreen: lays the widgets out without a screen
  Application().ProcessMessages();
  QImage image = w->grab().toImage();
  image.save(QString::fromStdString((OutDir() / file).string()));
  w->hide();
  return image;
}

// Pixels darker than the light greys of the frame: text, lines, icons.
int DarkPixels(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 110) ++n;
  return n;
}

TEST_F(FormsDb, ListAndEditFormsRenderAsBusinessForms) {
  AddEntidade(1, "C1", "Açougue Central Ltda");
  AddEntidade(2, "C2", "Frigorífico Boa Carne S/A");
  AddEntidade(3, "C3", "Mercado São Jorge");
  auto* list = NewForm<TF_ListaEntidades>(&Application());
  list->SetCaption("Cadastro de Entidades");
  list->SetClientSize(720, 300);
  list->Show();
  QImage listImage = Render(*list, "ui_list_form.png");
  ASSERT_EQ(listImage.width(), 720);
  // The white tool bar at the top with its captions, the grid below it.
  EXPECT_EQ(QColor(listImage.pixel(700, 10)), QColor(Qt::white));
  EXPECT_GT(DarkPixels(listImage, QRect(0, 0, 720, 37)), 100);
  EXPECT_GT(DarkPixels(listImage, QRect(0, 40, 720, 80)), 300);

  auto* edit = NewForm<TF_EditaEntidade>(list, list->MainTable);
  edit->SetClientSize(530, 180);
  edit->DBGrid1->SetVisible(false);
  modals.Expect("F_EditaEntidade", [&](TForm& form) {
    QImage editImage = Render(form, "ui_edit_form.png");
    EXPECT_EQ(editImage.height(), 180);
    EXPECT_GT(DarkPixels(editImage, QRect(0, 40, 530, 100)), 300);
    return mrCancel;
  });
  edit->AlteraRegistro(list->MainTable);
}

}  // namespace
}  // namespace orvex::testing_forms

// The content of the configuration record: theme colours, the three add-ons with their
// descriptions in five languages, the publisher's ad identifiers and the packed file names.
#include "config/Script.h"

#include "platform/registry.h"

void Script::initialise() {
    ButtonColor = "#D5FF8B";
    TitleColor = "#FF3E8D";
    BackColor = "#FFB93D";
    // The first name is also the app's display name, shown on the splash scenes.
    name1 = "Brevox Add-ons";
    name2 = "Deepcave Creatures";
    name3 = "Prospector Tools";
    AboutModeEN1 =
        "Brevox Add-ons fills your home with more than sixty pieces of furniture: sofas and armchairs you can really "
        "sit on, tables, shelves, lamps that light the room, a working fridge and kitchen cabinets that store items. "
        "Craft each piece at a crafting table and decorate a cosy base in survival or creative.";
    AboutModeRU1 =
        "Это дополнение наполнит ваш дом мебелью: более шестидесяти предметов, среди которых диваны и кресла, на "
        "которые можно сесть, столы, полки, лампы, освещающие комнату, рабочий холодильник и кухонные шкафчики для "
        "хранения вещей. Создавайте каждый предмет на верстаке и украшайте уютную базу в выживании или творческом "
        "режиме.";
    AboutModeSpanish1 =
        "Brevox Add-ons llena tu casa con más de sesenta muebles: sofás y sillones en los que puedes sentarte, mesas, "
        "estanterías, lámparas que iluminan la habitación, una nevera que funciona y armarios de cocina para guardar "
        "objetos. Fabrica cada pieza en la mesa de trabajo y decora tu base en supervivencia o creativo.";
    AboutModePortuguese1 =
        "Brevox Add-ons enche a sua casa com mais de sessenta móveis: sofás e poltronas onde você pode sentar, mesas, "
        "prateleiras, luminárias que iluminam o quarto, uma geladeira que funciona e armários de cozinha para guardar "
        "itens. Crie cada peça na bancada de trabalho e decore uma base aconchegante no modo sobrevivência ou "
        "criativo.";
    AboutModeArabic1 =
        "يملأ Brevox Add-ons منزلك بأكثر من ستين قطعة أثاث: أرائك وكراسي يمكنك الجلوس عليها فعلاً، وطاولات ورفوف "
        "ومصابيح تضيء الغرفة، وثلاجة تعمل وخزائن مطبخ لحفظ الأغراض. اصنع كل قطعة على طاولة الصناعة وزيّن قاعدتك المريحة "
        "في وضع البقاء أو الوضع الإبداعي.";
    AboutModeEN2 =
        "Deepcave Creatures brings the caves to life with eight new mobs. Glowing moths light up dark tunnels, crystal "
        "crabs guard amethyst geodes, cave owls can be tamed with glow berries, and the huge tunnel worm hides deep "
        "below. Each creature has its own sounds, drops and spawn egg for creative mode.";
    AboutModeRU2 =
        "Это дополнение оживляет пещеры восемью новыми мобами. Светящиеся мотыльки освещают тёмные тоннели, "
        "хрустальные крабы охраняют аметистовые жеоды, пещерных сов можно приручить светящимися ягодами, а огромный "
        "тоннельный червь прячется глубоко внизу. У каждого существа свои звуки, добыча и яйцо призыва для творческого "
        "режима.";
    AboutModeSpanish2 =
        "Deepcave Creatures da vida a las cuevas con ocho nuevas criaturas. Las polillas brillantes iluminan los "
        "túneles, los cangrejos de cristal protegen las geodas de amatista, los búhos de cueva se domestican con bayas "
        "luminosas y un gusano enorme se esconde en lo profundo. Cada una tiene sonidos, botín y huevo generador "
        "propios.";
    AboutModePortuguese2 =
        "Deepcave Creatures dá vida às cavernas com oito novas criaturas. Mariposas brilhantes iluminam os túneis, "
        "caranguejos de cristal protegem os geodos de ametista, corujas da caverna podem ser domesticadas com bagas "
        "brilhantes e uma minhoca enorme se esconde nas profundezas. Cada uma tem sons, drops e ovo de geração "
        "próprios.";
    AboutModeArabic2 =
        "يبعث Deepcave Creatures الحياة في الكهوف مع ثمانية مخلوقات جديدة. يضيء العث المتوهج الأنفاق المظلمة، وتحرس "
        "سرطانات الكريستال كهوف الجمشت، ويمكنك ترويض بوم الكهوف بالتوت المتوهج، بينما تختبئ دودة الأنفاق العملاقة في "
        "الأعماق. لكل مخلوق أصواته وغنائمه وبيضة استدعاء خاصة به في الوضع الإبداعي.";
    AboutModeEN3 =
        "Prospector Tools gives every miner a smarter toolbox. The iron hammer breaks a three by three square of stone "
        "at once, the excavator clears dirt and sand in wide strips, the lumber axe fells a whole tree with one swing, "
        "and the ore compass points to the nearest diamonds. All tools are crafted from vanilla materials.";
    AboutModeRU3 =
        "Это дополнение дарит каждому шахтёру умный набор инструментов. Железный молот ломает квадрат камня три на три "
        "за один удар, экскаватор расчищает землю и песок широкими полосами, топор лесоруба валит целое дерево одним "
        "взмахом, а рудный компас указывает на ближайшие алмазы. Все инструменты создаются из обычных материалов.";
    AboutModeSpanish3 =
        "Prospector Tools da a cada minero una caja de herramientas más inteligente. El martillo de hierro rompe tres "
        "por tres bloques de piedra de una vez, la excavadora despeja tierra y arena en franjas anchas, el hacha de "
        "leñador tala un árbol entero de un golpe y la brújula de minerales señala los diamantes más cercanos.";
    AboutModePortuguese3 =
        "Prospector Tools dá a cada minerador uma caixa de ferramentas mais inteligente. O martelo de ferro quebra "
        "três por três blocos de pedra de uma vez, a escavadeira limpa terra e areia em faixas largas, o machado de "
        "lenhador derruba uma árvore inteira com um golpe e a bússola de minérios aponta os diamantes mais próximos.";
    AboutModeArabic3 =
        "يمنح Prospector Tools كل عامل منجم صندوق أدوات أذكى. تكسر المطرقة الحديدية مربعاً من الحجر بحجم ثلاثة في ثلاثة "
        "دفعة واحدة، وتزيل الحفارة التراب والرمل في شرائط عريضة، ويقطع فأس الحطاب شجرة كاملة بضربة واحدة، وتشير بوصلة "
        "الخامات إلى أقرب الماس. تُصنع كل الأدوات من مواد اللعبة الأصلية.";
    VeltoGameId = "5123467";
    AdmobBanner = "ca-app-pub-4912384756019283/3365019874";
    AdmobInter = "ca-app-pub-4912384756019283/7740286315";
    AdmobReward = "ca-app-pub-4912384756019283/1928374650";
    VeltoTest = false;
    TEST = false;
    accountURL = "https://play.google.com/store/apps/dev?id=6512093847561203948";
    FileName1 = "brevoxpack.mcaddon";
    FileName2 = "brevoxpack2.mcaddon";
    FileName3 = "brevoxpack3.mcpack";
    BonusName = "brevoxpack4.mcpack";
    s = "brevoxskin";
    Skin1 = s + ".png";
    Skin2 = s + "2.png";
    Skin3 = s + "3.png";
    Skin4 = s + "4.png";
    Skin5 = s + "5.png";
    Skin6 = s + "6.png";
    Skin7 = s + "7.png";
    Skin8 = s + "8.png";
    Skin9 = s + "9.png";
}

namespace {
// Before main, so the record is filled before anything can read it, scene or not.
[[maybe_unused]] const bool kInitialised = (Script::initialise(), true);
}  // namespace

void Script::describe(TypeBuilder<Script>& t) {
    t.classField("ButtonColor", &ButtonColor);
    t.classField("TitleColor", &TitleColor);
    t.classField("BackColor", &BackColor);
    t.classField("name1", &name1);
    t.classField("name2", &name2);
    t.classField("name3", &name3);
    t.classField("AboutModeEN1", &AboutModeEN1);
    t.classField("AboutModeRU1", &AboutModeRU1);
    t.classField("AboutModeSpanish1", &AboutModeSpanish1);
    t.classField("AboutModePortuguese1", &AboutModePortuguese1);
    t.classField("AboutModeArabic1", &AboutModeArabic1);
    t.classField("AboutModeEN2", &AboutModeEN2);
    t.classField("AboutModeRU2", &AboutModeRU2);
    t.classField("AboutModeSpanish2", &AboutModeSpanish2);
    t.classField("AboutModePortuguese2", &AboutModePortuguese2);
    t.classField("AboutModeArabic2", &AboutModeArabic2);
    t.classField("AboutModeEN3", &AboutModeEN3);
    t.classField("AboutModeRU3", &AboutModeRU3);
    t.classField("AboutModeSpanish3", &AboutModeSpanish3);
    t.classField("AboutModePortuguese3", &AboutModePortuguese3);
    t.classField("AboutModeArabic3", &AboutModeArabic3);
    t.classField("VeltoGameId", &VeltoGameId);
    t.classField("AdmobBanner", &AdmobBanner);
    t.classField("AdmobInter", &AdmobInter);
    t.classField("AdmobReward", &AdmobReward);
    t.classField("VeltoTest", &VeltoTest);
    t.classField("TEST", &TEST);
    t.classField("accountURL", &accountURL);
    t.classField("FileName1", &FileName1);
    t.classField("FileName2", &FileName2);
    t.classField("FileName3", &FileName3);
    t.classField("BonusName", &BonusName);
    t.classField("s", &s);
    t.classField("Skin1", &Skin1);
    t.classField("Skin2", &Skin2);
    t.classField("Skin3", &Skin3);
    t.classField("Skin4", &Skin4);
    t.classField("Skin5", &Skin5);
    t.classField("Skin6", &Skin6);
    t.classField("Skin7", &Skin7);
    t.classField("Skin8", &Skin8);
    t.classField("Skin9", &Skin9);
    t.reset(&Script::initialise);
}

REGISTER_COMPONENT(Script)

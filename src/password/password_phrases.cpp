// Famous lines that people take for passphrases, and that password crackers' phrase lists
// therefore put first: a sample of those lists, so the number of their word positions stands
// for a line's rank there. Written as published (Greek in the monotonic accents keyboards
// type); the estimate compares words only, so case, punctuation and Greek accents do not
// matter here. Sources, all in the public domain unless said otherwise:
//   - William Shakespeare's plays and sonnets (First Folio, 1623; sonnets 1609);
//   - the King James Bible (1611);
//   - national anthems: "The Star-Spangled Banner" (Francis Scott Key, 1814), "God Save the
//     King" (traditional), "La Marseillaise" (Rouget de Lisle, 1792), "Das Lied der Deutschen"
//     (Hoffmann von Fallersleben, 1841), the Russian anthem (Sergey Mikhalkov, 2000; an official
//     state symbol, which Russian copyright law leaves free), "Hymn to Liberty" (Dionysios
//     Solomos, 1823), "O Canada" (Robert Stanley Weir, 1908);
//   - Schiller's "An die Freude" (1785), Pushkin's "К ***" (1825) and "Евгений Онегин" (1833),
//     Lermontov's "Парус" (1832), Tolstoy's "Анна Каренина" (1878), Cervantes' "Don Quijote"
//     (1605), Descartes (1637), Caesar as Suetonius and Plutarch report him, the Delphic
//     maxims, Homer's "Odyssey", Li Bai's "静夜思" (8th century), the Analects of Confucius,
//     the Tao Te Ching, Matsuo Bashō's frog haiku (1686);
//   - speeches and books: Lincoln's Gettysburg Address (1863), Dickens' "A Tale of Two Cities"
//     (1859), Melville's "Moby-Dick" (1851), Austen's "Pride and Prejudice" (1813), Lewis
//     Carroll, Tennyson, Kipling, Poe, nursery rhymes from the Mother Goose collections;
//   - lines still under copyright, quoted here a few words each as quotations are allowed:
//     songs (The Beatles, Queen, Bob Dylan, Bon Jovi, Frank Sinatra's "My Way", Whitney
//     Houston, Rick Astley, Nirvana, Journey, Bob Marley, Elvis Presley's "Can't Help Falling
//     in Love" and Led Zeppelin), films (Star Wars, The Terminator, Casablanca, Gone with the
//     Wind, The Wizard of Oz, Toy Story, The Lord of the Rings, Forrest Gump, The Godfather),
//     Orwell's "Nineteen Eighty-Four", Tolkien, Martin Luther King's "I have a dream" (1963),
//     Churchill (1940), Armstrong (1969), Kennedy (1961), Roosevelt (1933), and the xkcd strip
//     "Password Strength" (936, Randall Munroe, CC BY-NC 2.5).
#include "password/password_phrases.h"

#include <iterator>

namespace nyx {

namespace {

constexpr const char* kPhrases[] = {
    // Shakespeare
    "To be, or not to be, that is the question",
    "Whether 'tis nobler in the mind to suffer the slings and arrows of outrageous fortune",
    "All the world's a stage, and all the men and women merely players",
    "Romeo, Romeo, wherefore art thou Romeo",
    "A rose by any other name would smell as sweet",
    "Shall I compare thee to a summer's day? Thou art more lovely and more temperate",
    "Now is the winter of our discontent",
    "A horse, a horse, my kingdom for a horse",
    "Friends, Romans, countrymen, lend me your ears",
    "Et tu, Brute? Then fall, Caesar",
    "The course of true love never did run smooth",
    "Double, double toil and trouble; fire burn and cauldron bubble",
    "Out, damned spot! out, I say",
    "Tomorrow, and tomorrow, and tomorrow, creeps in this petty pace from day to day",
    "Something is rotten in the state of Denmark",
    "Brevity is the soul of wit",
    "The lady doth protest too much, methinks",
    "Alas, poor Yorick! I knew him, Horatio",
    "If music be the food of love, play on",
    "Some are born great, some achieve greatness, and some have greatness thrust upon them",
    "We are such stuff as dreams are made on, and our little life is rounded with a sleep",
    "Parting is such sweet sorrow",
    "Neither a borrower nor a lender be",
    "This above all: to thine own self be true",
    "Cowards die many times before their deaths; the valiant never taste of death but once",
    "Once more unto the breach, dear friends, once more",
    "We few, we happy few, we band of brothers",
    "The better part of valour is discretion",
    "Love all, trust a few, do wrong to none",
    "What's done cannot be undone",
    // The King James Bible
    "In the beginning God created the heaven and the earth",
    "And God said, Let there be light: and there was light",
    "The Lord is my shepherd; I shall not want",
    "Yea, though I walk through the valley of the shadow of death, I will fear no evil",
    "Our Father which art in heaven, Hallowed be thy name",
    "Thy kingdom come, Thy will be done in earth, as it is in heaven",
    "Give us this day our daily bread",
    "For God so loved the world, that he gave his only begotten Son",
    "In the beginning was the Word, and the Word was with God, and the Word was God",
    "Love is patient, love is kind",
    "Charity suffereth long, and is kind",
    "Ask, and it shall be given you; seek, and ye shall find; knock, and it shall be opened",
    "Blessed are the meek: for they shall inherit the earth",
    "Thou shalt love thy neighbour as thyself",
    "Vanity of vanities; all is vanity",
    "To every thing there is a season, and a time to every purpose under the heaven",
    "An eye for an eye, and a tooth for a tooth",
    "Let my people go",
    "Jesus wept",
    "I am the way, the truth, and the life",
    "The truth shall make you free",
    "I can do all things through Christ which strengtheneth me",
    // Anthems
    "O say can you see, by the dawn's early light",
    "What so proudly we hailed at the twilight's last gleaming",
    "O'er the land of the free and the home of the brave",
    "God save our gracious King, long live our noble King, God save the King",
    "God save our gracious Queen, long live our noble Queen, God save the Queen",
    "Allons enfants de la Patrie, le jour de gloire est arrivé",
    "Aux armes, citoyens, formez vos bataillons",
    "Einigkeit und Recht und Freiheit für das deutsche Vaterland",
    "Deutschland, Deutschland über alles",
    "O Canada! Our home and native land",
    "Россия — священная наша держава, Россия — любимая наша страна",
    "Славься, Отечество наше свободное",
    "Σε γνωρίζω από την κόψη του σπαθιού την τρομερή",
    "Freude, schöner Götterfunken, Tochter aus Elysium",
    "Alle Menschen werden Brüder",
    // Literature and sayings in other languages
    "Я помню чудное мгновенье: передо мной явилась ты",
    "Мой дядя самых честных правил",
    "Белеет парус одинокий в тумане моря голубом",
    "Все счастливые семьи похожи друг на друга",
    "Быть или не быть, вот в чём вопрос",
    "Γνώθι σεαυτόν",
    "Άνδρα μοι έννεπε, Μούσα",
    "Μηδέν άγαν",
    "En un lugar de la Mancha, de cuyo nombre no quiero acordarme",
    "Je pense, donc je suis",
    "Cogito, ergo sum",
    "Veni, vidi, vici",
    "Alea iacta est",
    "Carpe diem, quam minimum credula postero",
    "Memento mori",
    "Liberté, égalité, fraternité",
    "床前明月光，疑是地上霜。举头望明月，低头思故乡。",
    "学而时习之，不亦说乎",
    "道可道，非常道。名可名，非常名。",
    "己所不欲，勿施于人",
    "古池や蛙飛び込む水の音",
    // Speeches and books
    "Four score and seven years ago our fathers brought forth on this continent a new nation",
    "Government of the people, by the people, for the people, shall not perish from the earth",
    "I have a dream",
    "We shall fight on the beaches",
    "That's one small step for man, one giant leap for mankind",
    "Ask not what your country can do for you, ask what you can do for your country",
    "The only thing we have to fear is fear itself",
    "It was the best of times, it was the worst of times",
    "Call me Ishmael",
    // One line split in two (the parentheses say so to the compiler).
    ("It is a truth universally acknowledged, that a single man in possession of a good "
     "fortune, must be in want of a wife"),
    "It was a bright cold day in April, and the clocks were striking thirteen",
    "Big Brother is watching you",
    "War is peace. Freedom is slavery. Ignorance is strength.",
    "In a hole in the ground there lived a hobbit",
    "One ring to rule them all, one ring to find them",
    "Not all those who wander are lost",
    "Curiouser and curiouser",
    "Twas brillig, and the slithy toves did gyre and gimble in the wabe",
    "Tis better to have loved and lost than never to have loved at all",
    "Quoth the Raven, Nevermore",
    "If you can keep your head when all about you are losing theirs",
    "Twinkle, twinkle, little star, how I wonder what you are",
    "Mary had a little lamb, its fleece was white as snow",
    "Humpty Dumpty sat on a wall",
    "Jack and Jill went up the hill to fetch a pail of water",
    "Hickory dickory dock, the mouse ran up the clock",
    "Once upon a time",
    "Happily ever after",
    "The quick brown fox jumps over the lazy dog",
    "Correct horse battery staple",
    // Songs and films
    "All you need is love",
    "Let it be",
    "Yesterday, all my troubles seemed so far away",
    "Imagine all the people living life in peace",
    "Hey Jude, don't make it bad",
    "Is this the real life? Is this just fantasy?",
    "We will, we will rock you",
    "We are the champions, my friends",
    "The answer, my friend, is blowin' in the wind",
    "It's my life, it's now or never",
    "I did it my way",
    "And I will always love you",
    "Never gonna give you up, never gonna let you down",
    "Here we are now, entertain us",
    "Don't stop believin'",
    "Every little thing is gonna be alright",
    "Wise men say only fools rush in",
    "And she's buying a stairway to heaven",
    "Somewhere over the rainbow, way up high",
    "There's no place like home",
    "May the Force be with you",
    "Luke, I am your father",
    "I'll be back",
    "Here's looking at you, kid",
    "Frankly, my dear, I don't give a damn",
    "To infinity and beyond",
    "Life is like a box of chocolates",
    "I'm gonna make him an offer he can't refuse",
    "Happy birthday to you",
    "Jingle bells, jingle bells, jingle all the way",
    "Silent night, holy night, all is calm, all is bright",
    "Row, row, row your boat, gently down the stream",
};

}  // namespace

static_assert(std::size(kPhrases) == kFamousPhraseCount, "the header counts the phrases");
const std::array<const char*, kFamousPhraseCount> kFamousPhrases = std::to_array(kPhrases);

}  // namespace nyx

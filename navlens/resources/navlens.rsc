{
 "stringLists": {
  "1": {
   "1": "NAVLENS camera tools"
  },
  "2": {
   "1": "Select the camera view, then edit the camera",
   "2": "Select the camera view",
   "3": "Enter eye point",
   "4": "Move the cursor to set the focus distance"
  },
  "3": {
   "1": "Eye",
   "2": "Focus",
   "3": "Shift point",
   "4": "Middle",
   "5": "Window corner",
   "6": "Front clip",
   "7": "Back clip",
   "8": "Pitch ring",
   "9": "Heading ring",
   "10": "Roll ring"
  },
  "4": {
   "1": "mph",
   "2": "km/h",
   "3": "%s key speed %.2f %s",
   "4": "%s mouse speed %.2f %s",
   "5": "Turn rate %.1f degrees per second",
   "6": "The free height %s is lower than the eye height",
   "7": "Show all sections",
   "8": "Hide all sections",
   "9": "Step distance must be positive and at most %s",
   "10": "Back clip distance refused",
   "11": "Front clip distance refused",
   "13": "Collision: movement stopped",
   "14": "Only open elements can be a camera path",
   "15": "Identify the camera path",
   "20": "NAVLENS: command 0x%08X is not available yet",
   "16": "The eye height must be at least %s",
   "17": "The camera path went with the navigation tool"
  },
  "5": {
   "1": "Walk",
   "2": "Fly",
   "10": "Move"
  },
  "6": {
   "1": {
    "text": "Walk",
    "info": 0
   },
   "2": {
    "text": "move and turn on the floor",
    "info": 0
   },
   "3": {
    "text": "Fly",
    "info": 1
   },
   "4": {
    "text": "move and turn freely",
    "info": 1
   },
   "5": {
    "text": "Slide",
    "info": 2
   },
   "6": {
    "text": "move sideways and up",
    "info": 2
   },
   "7": {
    "text": "Turn",
    "info": 3
   },
   "8": {
    "text": "turn on the spot",
    "info": 3
   },
   "9": {
    "text": "Tilt",
    "info": 4
   },
   "10": {
    "text": "look up and down",
    "info": 4
   },
   "11": {
    "text": "Swivel",
    "info": 5
   },
   "12": {
    "text": "turn the view about the eye",
    "info": 5
   },
   "13": {
    "text": "Float",
    "info": 6
   },
   "14": {
    "text": "rise and sink",
    "info": 6
   },
   "15": {
    "text": "Dolly",
    "info": 7
   },
   "16": {
    "text": "move in and out",
    "info": 7
   },
   "17": {
    "text": "Glide",
    "info": 8
   },
   "18": {
    "text": "move along the floor",
    "info": 8
   },
   "19": {
    "text": "Navigate",
    "info": 9
   },
   "20": {
    "text": "walk, turn and look",
    "info": 9
   }
  },
  "7": {
   "1": "%s\nShift: %s, Ctrl: %s, Alt: %s",
   "10": "Walk: move and turn on the floor",
   "11": "Forward",
   "12": "Turn left",
   "13": "Back",
   "14": "Turn right",
   "20": "Fly: move and turn freely",
   "21": "Forward",
   "22": "Turn left",
   "23": "Back",
   "24": "Turn right",
   "30": "Slide: move sideways and up",
   "31": "Up",
   "32": "Left",
   "33": "Down",
   "34": "Right",
   "40": "Turn: turn on the spot",
   "41": "Look up",
   "42": "Turn left",
   "43": "Look down",
   "44": "Turn right",
   "50": "Tilt: look up and down",
   "51": "Tilt up",
   "52": "Tilt left",
   "53": "Tilt down",
   "54": "Tilt right",
   "60": "Swivel: turn the view about the eye",
   "61": "Swivel up",
   "62": "Swivel left",
   "63": "Swivel down",
   "64": "Swivel right",
   "70": "Float: rise and sink",
   "71": "Rise",
   "72": "Left",
   "73": "Sink",
   "74": "Right",
   "80": "Dolly: move in and out",
   "81": "In",
   "82": "Left",
   "83": "Out",
   "84": "Right",
   "90": "Glide: move along the floor",
   "91": "Forward",
   "92": "Left",
   "93": "Back",
   "94": "Right",
   "100": "Navigate: walk, turn and look",
   "101": "Forward",
   "102": "Slide left",
   "103": "Back",
   "104": "Slide right"
  },
  "8": {
   "1": "Keys: %s",
   "2": "Shift+keys: %s",
   "3": "Ctrl+keys: %s",
   "4": "Alt+keys: %s",
   "5": "Mouse: %s",
   "6": "Shift+mouse: %s",
   "7": "Ctrl+mouse: %s",
   "8": "Alt+mouse: %s (%s)"
  },
  "9": {
   "1": "Arrow keys: one step in the key mode",
   "2": "Shift, Ctrl, Alt with the arrows: the other key modes",
   "3": "+ and -: faster and slower",
   "4": "Page Up and Page Down: rise and sink",
   "5": "Home: level the camera",
   "6": "Mouse: move away from the anchor to navigate",
   "7": "Data button: start and keep; Reset: back to the start",
   "8": "Esc: close this help"
  }
 },
 "commandTable": [
  {
   "keyin": "camera edit",
   "number": "0x01010000"
  },
  {
   "keyin": "camera navigate",
   "number": "0x01020000"
  },
  {
   "keyin": "camera setup",
   "number": "0x01030000"
  },
  {
   "keyin": "camera projection",
   "number": "0x01040000"
  },
  {
   "keyin": "camera projection parallel",
   "number": "0x01040100"
  },
  {
   "keyin": "camera projection offaxis",
   "number": "0x01040200"
  },
  {
   "keyin": "camera projection twopoint",
   "number": "0x01040300"
  },
  {
   "keyin": "camera projection centered",
   "number": "0x01040400"
  },
  {
   "keyin": "camera apply",
   "number": "0x01040500"
  },
  {
   "keyin": "camera apply wide",
   "number": "0x01040600"
  },
  {
   "keyin": "camera apply normal",
   "number": "0x01040700"
  },
  {
   "keyin": "camera apply telephoto",
   "number": "0x01040800"
  },
  {
   "keyin": "camera apply twopoint",
   "number": "0x01040900"
  },
  {
   "keyin": "camera apply parallel",
   "number": "0x01040A00"
  },
  {
   "keyin": "camera roll",
   "number": "0x01050000"
  },
  {
   "keyin": "camera focal",
   "number": "0x01060000"
  },
  {
   "keyin": "navigate swivel",
   "number": "0x02040000"
  },
  {
   "keyin": "navigate simple",
   "number": "0x020B0000"
  },
  {
   "keyin": "navigate settings",
   "number": "0x020A0000"
  },
  {
   "keyin": "navigate settings keep",
   "number": "0x020A0100"
  },
  {
   "keyin": "navigate settings flat",
   "number": "0x020A0200"
  },
  {
   "keyin": "navigate speed walk key",
   "number": "0x02010700"
  },
  {
   "keyin": "navigate speed walk mouse",
   "number": "0x02010800"
  },
  {
   "keyin": "navigate speed fly key",
   "number": "0x02020500"
  },
  {
   "keyin": "navigate speed fly mouse",
   "number": "0x02020600"
  },
  {
   "keyin": "navigate speed move key",
   "number": "0x020B0100"
  },
  {
   "keyin": "navigate speed move mouse",
   "number": "0x020B0200"
  },
  {
   "keyin": "navigate turnrate",
   "number": "0x020C0100"
  },
  {
   "keyin": "navigate curve thresholds",
   "number": "0x02100000"
  },
  {
   "keyin": "navigate curve values",
   "number": "0x02110000"
  },
  {
   "keyin": "navigate path",
   "number": "0x02020700"
  },
  {
   "keyin": "navigate height",
   "number": "0x020D0000"
  },
  {
   "keyin": "navigate collision",
   "number": "0x020E0000"
  },
  {
   "keyin": "navigate continuous",
   "number": "0x020F0000"
  },
  {
   "keyin": "navigate step walk forward",
   "number": "0x02010100"
  },
  {
   "keyin": "navigate step walk back",
   "number": "0x02010200"
  },
  {
   "keyin": "navigate step walk forward 3",
   "number": "0x02010300"
  },
  {
   "keyin": "navigate step walk back 4",
   "number": "0x02010400"
  },
  {
   "keyin": "navigate step walk left",
   "number": "0x02010500"
  },
  {
   "keyin": "navigate step walk right",
   "number": "0x02010600"
  },
  {
   "keyin": "navigate step slide forward",
   "number": "0x02030100"
  },
  {
   "keyin": "navigate step slide back",
   "number": "0x02030200"
  },
  {
   "keyin": "navigate step slide left",
   "number": "0x02030500"
  },
  {
   "keyin": "navigate step slide right",
   "number": "0x02030600"
  },
  {
   "keyin": "navigate step fly left",
   "number": "0x02020100"
  },
  {
   "keyin": "navigate step fly right",
   "number": "0x02020200"
  },
  {
   "keyin": "navigate step fly forward",
   "number": "0x02020300"
  },
  {
   "keyin": "navigate step fly back",
   "number": "0x02020400"
  },
  {
   "keyin": "navigate step swivel left",
   "number": "0x02040100"
  },
  {
   "keyin": "navigate step swivel right",
   "number": "0x02040200"
  },
  {
   "keyin": "navigate step swivel forward",
   "number": "0x02040300"
  },
  {
   "keyin": "navigate step swivel back",
   "number": "0x02040400"
  },
  {
   "keyin": "navigate step turn left",
   "number": "0x02050100"
  },
  {
   "keyin": "navigate step turn right",
   "number": "0x02050200"
  },
  {
   "keyin": "navigate step turn forward",
   "number": "0x02050300"
  },
  {
   "keyin": "navigate step turn back",
   "number": "0x02050400"
  },
  {
   "keyin": "navigate step float left",
   "number": "0x02060100"
  },
  {
   "keyin": "navigate step float right",
   "number": "0x02060200"
  },
  {
   "keyin": "navigate step float forward",
   "number": "0x02060300"
  },
  {
   "keyin": "navigate step float back",
   "number": "0x02060400"
  },
  {
   "keyin": "navigate step dolly left",
   "number": "0x02070100"
  },
  {
   "keyin": "navigate step dolly right",
   "number": "0x02070200"
  },
  {
   "keyin": "navigate step dolly forward",
   "number": "0x02070300"
  },
  {
   "keyin": "navigate step dolly back",
   "number": "0x02070400"
  },
  {
   "keyin": "navigate step glide left",
   "number": "0x02080100"
  },
  {
   "keyin": "navigate step glide right",
   "number": "0x02080200"
  },
  {
   "keyin": "navigate step glide forward",
   "number": "0x02080300"
  },
  {
   "keyin": "navigate step glide back",
   "number": "0x02080400"
  },
  {
   "keyin": "navigate step tilt left",
   "number": "0x02090100"
  },
  {
   "keyin": "navigate step tilt right",
   "number": "0x02090200"
  },
  {
   "keyin": "navigate step tilt forward",
   "number": "0x02090300"
  },
  {
   "keyin": "navigate step tilt back",
   "number": "0x02090400"
  }
 ],
 "sprites": {
  "1020": {
   "rows": [
    "  XXXXX  ",
    " X     X ",
    "X       X",
    "X       X",
    "X   O   X",
    "X       X",
    "X       X",
    " X     X ",
    "  XXXXX  "
   ],
   "palette": {
    "X": "#00c0ff",
    "O": "#ffffff"
   }
  },
  "1019": {
   "rows": [
    "  XXXXX  ",
    " XXXXXXX ",
    "XXXXXXXXX",
    "XXXXXXXXX",
    "XXXXOXXXX",
    "XXXXXXXXX",
    "XXXXXXXXX",
    " XXXXXXX ",
    "  XXXXX  "
   ],
   "palette": {
    "X": "#ffff00",
    "O": "#000000"
   }
  }
 },
 "itemLists": {
  "dilt:1": {
   "title": "Camera navigation",
   "fontHeight": 14,
   "items": [
    {
     "type": "labl",
     "id": 0,
     "label": "Navigation",
     "rect": [
      6,
      4,
      200,
      22
     ]
    },
    {
     "type": "iCmd",
     "id": 25,
     "label": "?",
     "hook": 5,
     "rect": [
      300,
      4,
      328,
      22
     ]
    },
    {
     "type": "tBtn",
     "id": 29,
     "label": "Height",
     "hook": 8,
     "access": "g_guiItemsData.flags",
     "mask": "0x400",
     "rect": [
      6,
      26,
      80,
      44
     ]
    },
    {
     "type": "dTxt",
     "id": 1,
     "label": "Eye height",
     "access": "g_guiItemsData.eyeHeight",
     "format": "%f",
     "rect": [
      150,
      26,
      230,
      44
     ],
     "hook": 8
    },
    {
     "type": "tBtn",
     "id": 30,
     "label": "Collision",
     "hook": 9,
     "access": "g_guiItemsData.flags",
     "mask": "0x800",
     "rect": [
      6,
      48,
      100,
      66
     ]
    },
    {
     "type": "tBtn",
     "id": 31,
     "label": "Continuous",
     "hook": 10,
     "access": "g_guiItemsData.flags",
     "mask": "0x1000",
     "rect": [
      120,
      48,
      230,
      66
     ]
    },
    {
     "type": "tBtn",
     "id": 32,
     "label": "Accelerate",
     "hook": 13,
     "access": "g_guiItemsData.flags",
     "mask": "0x4000",
     "rect": [
      6,
      70,
      100,
      88
     ]
    },
    {
     "type": "tBtn",
     "id": 33,
     "label": "Centre anchor",
     "hook": 14,
     "access": "g_guiItemsData.flags",
     "mask": "0x2000",
     "rect": [
      110,
      70,
      220,
      88
     ]
    },
    {
     "type": "tBtn",
     "id": 34,
     "label": "Edit camera",
     "hook": 12,
     "access": "g_guiItemsData.flags",
     "mask": "0x8000",
     "rect": [
      228,
      70,
      330,
      88
     ]
    },
    {
     "type": "dTxt",
     "id": 2,
     "label": "Fly",
     "access": "g_guiItemsData.flySpeedDisplay",
     "rect": [
      50,
      96,
      130,
      114
     ],
     "hook": 15
    },
    {
     "type": "scle",
     "id": 40,
     "hook": 16,
     "access": "g_guiItemsData.flySpeedDisplay",
     "min": 0,
     "max": 30,
     "rect": [
      140,
      96,
      250,
      114
     ]
    },
    {
     "type": "dTxt",
     "id": 3,
     "label": "Walk",
     "access": "g_guiItemsData.walkSpeedDisplay",
     "rect": [
      50,
      118,
      130,
      136
     ],
     "hook": 15
    },
    {
     "type": "scle",
     "id": 41,
     "hook": 16,
     "access": "g_guiItemsData.walkSpeedDisplay",
     "min": 0,
     "max": 30,
     "rect": [
      140,
      118,
      250,
      136
     ]
    },
    {
     "type": "dTxt",
     "id": 4,
     "label": "Move",
     "access": "g_guiItemsData.moveSpeedDisplay",
     "rect": [
      50,
      140,
      130,
      158
     ],
     "hook": 15
    },
    {
     "type": "scle",
     "id": 42,
     "hook": 16,
     "access": "g_guiItemsData.moveSpeedDisplay",
     "min": 0,
     "max": 30,
     "rect": [
      140,
      140,
      250,
      158
     ]
    },
    {
     "type": "iCmd",
     "id": 37,
     "label": "Reset speeds",
     "hook": 17,
     "rect": [
      50,
      162,
      160,
      180
     ]
    },
    {
     "type": "cmBx",
     "id": 1,
     "label": "Key",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[0]",
     "rect": [
      60,
      188,
      150,
      206
     ]
    },
    {
     "type": "cmBx",
     "id": 2,
     "label": "Shift",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[1]",
     "rect": [
      200,
      188,
      290,
      206
     ]
    },
    {
     "type": "cmBx",
     "id": 3,
     "label": "Ctrl",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[2]",
     "rect": [
      60,
      210,
      150,
      228
     ]
    },
    {
     "type": "cmBx",
     "id": 4,
     "label": "Alt",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[3]",
     "rect": [
      200,
      210,
      290,
      228
     ]
    },
    {
     "type": "cmBx",
     "id": 5,
     "label": "Mouse",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[4]",
     "rect": [
      400,
      188,
      490,
      206
     ],
     "synonym": 2
    },
    {
     "type": "cmBx",
     "id": 6,
     "label": "Shift",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[5]",
     "rect": [
      540,
      188,
      630,
      206
     ],
     "synonym": 2
    },
    {
     "type": "cmBx",
     "id": 7,
     "label": "Ctrl",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[6]",
     "rect": [
      400,
      210,
      490,
      228
     ],
     "synonym": 2
    },
    {
     "type": "cmBx",
     "id": 8,
     "label": "Alt",
     "hook": 2,
     "popupHook": 33,
     "access": "g_guiItemsData.bindingIndex[7]",
     "rect": [
      540,
      210,
      630,
      228
     ],
     "synonym": 2
    },
    {
     "type": "bGrp",
     "id": 43,
     "hook": 3,
     "members": [
      [
       "Forward",
       1
      ],
      [
       "Left",
       3
      ],
      [
       "Back",
       4
      ],
      [
       "Right",
       5
      ]
     ],
     "visible": true,
     "rect": [
      24,
      232,
      184,
      290
     ]
    },
    {
     "type": "bGrp",
     "id": 44,
     "hook": 3,
     "members": [
      [
       "Forward",
       1
      ],
      [
       "Left",
       3
      ],
      [
       "Back",
       4
      ],
      [
       "Right",
       5
      ]
     ],
     "visible": false,
     "rect": [
      24,
      232,
      184,
      290
     ]
    },
    {
     "type": "bGrp",
     "id": 45,
     "hook": 3,
     "members": [
      [
       "Forward",
       1
      ],
      [
       "Left",
       3
      ],
      [
       "Back",
       4
      ],
      [
       "Right",
       5
      ]
     ],
     "visible": false,
     "rect": [
      24,
      232,
      184,
      290
     ]
    },
    {
     "type": "bGrp",
     "id": 46,
     "hook": 3,
     "members": [
      [
       "Forward",
       1
      ],
      [
       "Left",
       3
      ],
      [
       "Back",
       4
      ],
      [
       "Right",
       5
      ]
     ],
     "visible": false,
     "rect": [
      24,
      232,
      184,
      290
     ]
    },
    {
     "type": "bGrp",
     "id": 47,
     "hook": 3,
     "members": [
      [
       "Forward",
       1
      ],
      [
       "Left",
       3
      ],
      [
       "Back",
       4
      ],
      [
       "Right",
       5
      ]
     ],
     "visible": false,
     "rect": [
      24,
      232,
      184,
      290
     ]
    },
    {
     "type": "iCmd",
     "id": 23,
     "label": "Mouse >>",
     "hook": 4,
     "rect": [
      200,
      252,
      290,
      270
     ]
    },
    {
     "type": "iCmd",
     "id": 24,
     "label": "<< Mouse",
     "hook": 4,
     "visible": false,
     "rect": [
      200,
      252,
      290,
      270
     ]
    },
    {
     "type": "sepr",
     "id": 0,
     "rect": [
      6,
      293,
      330,
      297
     ]
    },
    {
     "type": "iCmd",
     "id": 36,
     "label": "Show all sections",
     "hook": 21,
     "rect": [
      6,
      300,
      160,
      318
     ]
    },
    {
     "type": "iCmd",
     "id": 26,
     "label": "+ Camera",
     "hook": 22,
     "rect": [
      6,
      324,
      170,
      342
     ]
    },
    {
     "type": "iCmd",
     "id": 31,
     "label": "- Camera",
     "hook": 22,
     "visible": false,
     "rect": [
      6,
      324,
      170,
      342
     ]
    },
    {
     "type": "oBtn",
     "id": 61,
     "label": "View",
     "hook": 1,
     "access": "g_guiItemsData.view",
     "group": 4,
     "members": [
      [
       "View 1",
       0
      ],
      [
       "View 2",
       1
      ],
      [
       "View 3",
       2
      ],
      [
       "View 4",
       3
      ],
      [
       "View 5",
       4
      ],
      [
       "View 6",
       5
      ],
      [
       "View 7",
       6
      ],
      [
       "View 8",
       7
      ],
      [
       "None",
       8
      ]
     ],
     "rect": [
      40,
      346,
      105,
      364
     ],
     "synonym": 6
    },
    {
     "type": "oBtn",
     "id": 57,
     "label": "Camera",
     "hook": 19,
     "access": "g_guiItemsData.projection",
     "group": 4,
     "synonym": [
      10,
      6
     ],
     "members": [
      [
       "Parallel",
       0
      ],
      [
       "Off-axis",
       1
      ],
      [
       "Two-point",
       2
      ],
      [
       "Centred",
       3
      ]
     ],
     "rect": [
      165,
      346,
      245,
      364
     ]
    },
    {
     "type": "oBtn",
     "id": 58,
     "label": "Tool",
     "access": "g_guiItemsData.toolProjection",
     "group": 4,
     "synonym": 6,
     "members": [
      [
       "Par.",
       0
      ],
      [
       "Off",
       1
      ],
      [
       "Two",
       2
      ],
      [
       "Cen.",
       3
      ]
     ],
     "rect": [
      280,
      346,
      330,
      364
     ]
    },
    {
     "type": "dTxt",
     "id": 5,
     "label": "Eye",
     "access": "g_guiItemsData.eye.x",
     "group": 4,
     "synonym": [
      9,
      10
     ],
     "format": "%.2f",
     "rect": [
      50,
      367,
      140,
      385
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 101,
     "label": "",
     "access": "g_guiItemsData.eye.y",
     "group": 4,
     "synonym": [
      9,
      10
     ],
     "format": "%.2f",
     "rect": [
      145,
      367,
      235,
      385
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 102,
     "label": "",
     "access": "g_guiItemsData.eye.z",
     "group": 4,
     "synonym": [
      9,
      10
     ],
     "format": "%.2f",
     "rect": [
      240,
      367,
      330,
      385
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 103,
     "label": "Focus",
     "access": "g_guiItemsData.focus.x",
     "group": 4,
     "synonym": [
      9,
      10
     ],
     "format": "%.2f",
     "rect": [
      50,
      388,
      140,
      406
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 104,
     "label": "",
     "access": "g_guiItemsData.focus.y",
     "group": 4,
     "synonym": [
      9,
      10
     ],
     "format": "%.2f",
     "rect": [
      145,
      388,
      235,
      406
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 105,
     "label": "",
     "access": "g_guiItemsData.focus.z",
     "group": 4,
     "synonym": [
      9,
      10
     ],
     "format": "%.2f",
     "rect": [
      240,
      388,
      330,
      406
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 6,
     "label": "Focus dist.",
     "access": "g_guiItemsData.focusDistance",
     "group": 4,
     "synonym": [
      9,
      5
     ],
     "format": "%.2f",
     "rect": [
      80,
      409,
      170,
      427
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 13,
     "label": "Roll",
     "access": "g_guiItemsData.roll",
     "group": 4,
     "synonym": [
      9,
      4
     ],
     "format": "%.2f",
     "rect": [
      230,
      409,
      320,
      427
     ],
     "hook": 24
    },
    {
     "type": "sepr",
     "id": 0,
     "group": 4,
     "rect": [
      6,
      428,
      330,
      430
     ]
    },
    {
     "type": "iCmd",
     "id": 27,
     "label": "+ Angles",
     "hook": 22,
     "rect": [
      6,
      430,
      170,
      448
     ]
    },
    {
     "type": "iCmd",
     "id": 32,
     "label": "- Angles",
     "hook": 22,
     "visible": false,
     "rect": [
      6,
      430,
      170,
      448
     ]
    },
    {
     "type": "dTxt",
     "id": 7,
     "label": "Heading",
     "access": "g_guiItemsData.heading",
     "group": 5,
     "synonym": [
      9,
      4
     ],
     "rect": [
      70,
      452,
      150,
      470
     ],
     "hook": 24
    },
    {
     "type": "dTxt",
     "id": 8,
     "label": "Pitch",
     "access": "g_guiItemsData.pitch",
     "group": 5,
     "synonym": [
      9,
      4
     ],
     "rect": [
      240,
      452,
      320,
      470
     ],
     "hook": 24
    },
    {
     "type": "dTxt",
     "id": 9,
     "label": "Shift hdg.",
     "access": "g_guiItemsData.shiftHeading",
     "group": 5,
     "synonym": [
      9,
      4
     ],
     "rect": [
      70,
      473,
      150,
      491
     ],
     "hook": 24
    },
    {
     "type": "dTxt",
     "id": 10,
     "label": "Shift pitch",
     "access": "g_guiItemsData.shiftPitch",
     "group": 5,
     "synonym": [
      9,
      4
     ],
     "rect": [
      240,
      473,
      320,
      491
     ],
     "hook": 24
    },
    {
     "type": "dTxt",
     "id": 11,
     "label": "Lens",
     "access": "g_guiItemsData.lensAngle",
     "group": 5,
     "synonym": [
      9,
      4
     ],
     "rect": [
      70,
      494,
      150,
      512
     ],
     "hook": 26
    },
    {
     "type": "dTxt",
     "id": 12,
     "label": "Vertical",
     "access": "g_guiItemsData.verticalLensAngle",
     "group": 5,
     "synonym": [
      9,
      4
     ],
     "rect": [
      240,
      494,
      320,
      512
     ],
     "hook": 26
    },
    {
     "type": "iCmd",
     "id": 28,
     "label": "+ Lens and clipping",
     "hook": 22,
     "rect": [
      6,
      515,
      170,
      533
     ]
    },
    {
     "type": "iCmd",
     "id": 33,
     "label": "- Lens and clipping",
     "hook": 22,
     "visible": false,
     "rect": [
      6,
      515,
      170,
      533
     ]
    },
    {
     "type": "oBtn",
     "id": 60,
     "label": "Lens",
     "hook": 28,
     "access": "xnDialogState.lensKind",
     "group": 6,
     "members": [
      [
       "Fisheye",
       0
      ],
      [
       "Extra wide",
       1
      ],
      [
       "Wide",
       2
      ],
      [
       "Normal",
       3
      ],
      [
       "Portrait",
       4
      ],
      [
       "Telephoto",
       5
      ],
      [
       "Long tele",
       6
      ],
      [
       "Custom",
       7
      ]
     ],
     "rect": [
      40,
      537,
      140,
      555
     ]
    },
    {
     "type": "dTxt",
     "id": 21,
     "label": "Angle",
     "access": "xnDialogState.lensAngle",
     "group": 6,
     "format": "%.2f",
     "rect": [
      190,
      537,
      245,
      555
     ],
     "hook": 29
    },
    {
     "type": "dTxt",
     "id": 22,
     "label": "",
     "access": "xnDialogState.lensLength",
     "group": 6,
     "format": "%.1f mm",
     "rect": [
      275,
      537,
      330,
      555
     ],
     "hook": 29
    },
    {
     "type": "dTxt",
     "id": 15,
     "label": "Front frac.",
     "access": "g_guiItemsData.frontFraction",
     "group": 6,
     "synonym": [
      9,
      7
     ],
     "format": "%f",
     "rect": [
      80,
      558,
      160,
      576
     ],
     "hook": 25
    },
    {
     "type": "dTxt",
     "id": 16,
     "label": "Back",
     "access": "g_guiItemsData.backFraction",
     "group": 6,
     "synonym": [
      9,
      7
     ],
     "format": "%f",
     "rect": [
      230,
      558,
      320,
      576
     ],
     "hook": 25
    },
    {
     "type": "dTxt",
     "id": 17,
     "label": "Front clip",
     "access": "g_guiItemsData.frontDistance",
     "group": 6,
     "synonym": [
      9,
      7
     ],
     "format": "%.2f",
     "rect": [
      80,
      579,
      160,
      597
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 18,
     "label": "Back",
     "access": "g_guiItemsData.backDistance",
     "group": 6,
     "synonym": [
      9,
      7
     ],
     "format": "%.2f",
     "rect": [
      230,
      579,
      320,
      597
     ],
     "hook": 23
    },
    {
     "type": "iCmd",
     "id": 29,
     "label": "+ Editing",
     "hook": 22,
     "rect": [
      6,
      600,
      170,
      618
     ]
    },
    {
     "type": "iCmd",
     "id": 34,
     "label": "- Editing",
     "hook": 22,
     "visible": false,
     "rect": [
      6,
      600,
      170,
      618
     ]
    },
    {
     "type": "oBtn",
     "id": 59,
     "label": "Edit mode",
     "hook": 18,
     "access": "g_guiItemsData.flags",
     "mask": "0x3c0000",
     "group": 7,
     "members": [
      [
       "Off",
       0
      ],
      [
       "Look around",
       1
      ],
      [
       "Turn",
       2
      ],
      [
       "Tilt",
       3
      ],
      [
       "Walk",
       4
      ],
      [
       "Pan",
       5
      ],
      [
       "Glide",
       6
      ],
      [
       "Roll",
       7
      ],
      [
       "Zoom by moving",
       8
      ],
      [
       "Zoom by lens",
       9
      ]
     ],
     "rect": [
      80,
      622,
      190,
      640
     ]
    },
    {
     "type": "tBtn",
     "id": 36,
     "label": "Live update",
     "hook": 27,
     "access": "g_guiItemsData.flags",
     "mask": "0x1",
     "group": 7,
     "rect": [
      205,
      622,
      330,
      640
     ]
    },
    {
     "type": "dTxt",
     "id": 19,
     "label": "Step dist.",
     "access": "g_guiItemsData.stepDistance",
     "group": 7,
     "synonym": 8,
     "format": "%.2f",
     "rect": [
      80,
      643,
      160,
      661
     ],
     "hook": 23
    },
    {
     "type": "dTxt",
     "id": 20,
     "label": "Step angle",
     "access": "g_guiItemsData.stepAngle",
     "group": 7,
     "synonym": 8,
     "rect": [
      250,
      643,
      320,
      661
     ],
     "hook": 24
    },
    {
     "type": "tBtn",
     "id": 37,
     "label": "Rotate about focus",
     "hook": 20,
     "access": "g_guiItemsData.flags",
     "mask": "0x40",
     "group": 7,
     "rect": [
      6,
      664,
      160,
      682
     ]
    },
    {
     "type": "tBtn",
     "id": 35,
     "label": "Camera handles",
     "hook": 11,
     "access": "g_guiItemsData.flags",
     "mask": "0x10000",
     "group": 7,
     "rect": [
      170,
      664,
      320,
      682
     ]
    },
    {
     "type": "iCmd",
     "id": 30,
     "label": "+ Setup and path",
     "hook": 22,
     "rect": [
      6,
      685,
      170,
      703
     ]
    },
    {
     "type": "iCmd",
     "id": 35,
     "label": "- Setup and path",
     "hook": 22,
     "visible": false,
     "rect": [
      6,
      685,
      170,
      703
     ]
    },
    {
     "type": "tBtn",
     "id": 38,
     "label": "Eye above ground",
     "hook": 30,
     "access": "g_guiItemsData.flags",
     "mask": "0x100",
     "group": 8,
     "rect": [
      6,
      707,
      160,
      725
     ]
    },
    {
     "type": "dTxt",
     "id": 23,
     "label": "Height",
     "access": "g_guiItemsData.setupEyeHeight",
     "group": 8,
     "format": "%f",
     "rect": [
      230,
      707,
      320,
      725
     ],
     "hook": 30
    },
    {
     "type": "tBtn",
     "id": 39,
     "label": "Target above ground",
     "hook": 30,
     "access": "g_guiItemsData.flags",
     "mask": "0x200",
     "group": 8,
     "rect": [
      6,
      728,
      160,
      746
     ]
    },
    {
     "type": "dTxt",
     "id": 24,
     "label": "Height",
     "access": "g_guiItemsData.setupFocusHeight",
     "group": 8,
     "format": "%f",
     "rect": [
      230,
      728,
      320,
      746
     ],
     "hook": 30
    },
    {
     "type": "tBtn",
     "id": 40,
     "label": "Offset path",
     "hook": 31,
     "access": "g_guiItemsData.flags",
     "mask": "0x400000",
     "group": 8,
     "rect": [
      6,
      749,
      110,
      767
     ]
    },
    {
     "type": "dTxt",
     "id": 25,
     "label": "",
     "access": "g_guiItemsData.pathOffsets[0]",
     "group": 8,
     "synonym": 11,
     "format": "%f",
     "rect": [
      115,
      749,
      170,
      767
     ],
     "hook": 31
    },
    {
     "type": "dTxt",
     "id": 26,
     "label": "",
     "access": "g_guiItemsData.pathOffsets[1]",
     "group": 8,
     "synonym": 11,
     "format": "%f",
     "rect": [
      175,
      749,
      230,
      767
     ],
     "hook": 31
    },
    {
     "type": "iCmd",
     "id": 39,
     "label": "Pick path",
     "hook": 32,
     "group": 8,
     "rect": [
      240,
      749,
      330,
      767
     ]
    },
    {
     "type": "dTxt",
     "id": 14,
     "label": "Roll angle",
     "access": "g_guiItemsData.toolRoll",
     "group": 8,
     "format": "%.2f",
     "rect": [
      80,
      770,
      160,
      788
     ]
    }
   ]
  },
  "dilt:101": {
   "items": [
    {
     "type": "lBox",
     "id": 101,
     "hook": 6,
     "rect": [
      6,
      6,
      320,
      142
     ],
     "value": -1
    },
    {
     "type": "lBox",
     "id": 102,
     "hook": 6,
     "rect": [
      6,
      6,
      320,
      150
     ],
     "value": -1
    }
   ]
  }
 },
 "dialogs": {
  "dBox:101": {
   "title": "Navigation help",
   "hook": 7,
   "fontHeight": 14,
   "itemList": 101
  }
 },
 "structures": {
  "GuiItemsData": {
   "view": {
    "offset": 0,
    "type": "int"
   },
   "projection": {
    "offset": 4,
    "type": "int"
   },
   "toolProjection": {
    "offset": 8,
    "type": "int"
   },
   "toolRoll": {
    "offset": 16,
    "type": "double"
   },
   "bindingIndex": {
    "offset": 24,
    "type": "int[8]"
   },
   "eye": {
    "offset": 64,
    "type": "point"
   },
   "focus": {
    "offset": 88,
    "type": "point"
   },
   "pathOffsets": {
    "offset": 112,
    "type": "double[3]"
   },
   "focusDistance": {
    "offset": 136,
    "type": "double"
   },
   "heading": {
    "offset": 144,
    "type": "double"
   },
   "pitch": {
    "offset": 152,
    "type": "double"
   },
   "roll": {
    "offset": 160,
    "type": "double"
   },
   "shiftHeading": {
    "offset": 168,
    "type": "double"
   },
   "shiftPitch": {
    "offset": 176,
    "type": "double"
   },
   "lensAngle": {
    "offset": 184,
    "type": "double"
   },
   "verticalLensAngle": {
    "offset": 192,
    "type": "double"
   },
   "aspect": {
    "offset": 200,
    "type": "double"
   },
   "halfWidth": {
    "offset": 208,
    "type": "double"
   },
   "halfHeight": {
    "offset": 216,
    "type": "double"
   },
   "frontFraction": {
    "offset": 224,
    "type": "double"
   },
   "backFraction": {
    "offset": 232,
    "type": "double"
   },
   "frontDistance": {
    "offset": 240,
    "type": "double"
   },
   "backDistance": {
    "offset": 248,
    "type": "double"
   },
   "stepDistance": {
    "offset": 256,
    "type": "double"
   },
   "stepAngle": {
    "offset": 264,
    "type": "double"
   },
   "eyeHeight": {
    "offset": 272,
    "type": "double"
   },
   "setupEyeHeight": {
    "offset": 280,
    "type": "double"
   },
   "setupFocusHeight": {
    "offset": 288,
    "type": "double"
   },
   "walkSpeedDisplay": {
    "offset": 296,
    "type": "double"
   },
   "flySpeedDisplay": {
    "offset": 304,
    "type": "double"
   },
   "moveSpeedDisplay": {
    "offset": 312,
    "type": "double"
   },
   "flags": {
    "offset": 320,
    "type": "uint"
   }
  }
 }
}